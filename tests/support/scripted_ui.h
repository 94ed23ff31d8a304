#pragma once

// Scripted answers for everything that would wait for the user, for the tests of every folder. A test queues the
// answers it expects; a message, question, panel or dialog without a queued answer fails the test instead of
// blocking, and so does one that would wait under the busy cursor. Dialogs are only named here (QDialog stays
// incomplete), so tests that never link the widgets use it too.

#include <deque>
#include <functional>

#include <QCursor>
#include <QGuiApplication>
#include <QStringList>
#include <gtest/gtest.h>

#include "app/ui_services.h"

using namespace vortel;

class ScriptedUi : public ShellUiServices {
public:
    ScriptedUi() { SetUi(this); }
    ~ScriptedUi() override { SetUi(nullptr); }

    // Every message shown, in order, as the program wrote it (line breaks as carriage returns).
    QStringList Messages;
    // Those of them shown as warnings.
    QStringList Warnings;
    // Every question asked, in order, and those of them asked with the warning sign.
    QStringList Questions;
    QStringList WarningQuestions;

    // Messages need no answer; these queues hold the answers for the rest.
    std::deque<TMsgResult> Answers;
    std::deque<std::function<bool(TFilePanel&)>> Panels;
    std::deque<std::function<int(QDialog&)>> Dialogs;

    void Message(const QString& text, TMsgKind kind = TMsgKind::Information) override {
        NotBusy("message", text);
        Messages << text;
        if (kind == TMsgKind::Warning) Warnings << text;
    }

    TMsgResult Question(const QString& text, TMsgButtons, TMsgResult,
                        TMsgKind kind = TMsgKind::Information) override {
        NotBusy("question", text);
        Questions << text;
        if (kind == TMsgKind::Warning) WarningQuestions << text;
        if (Answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << text.toStdString();
            return TMsgResult::Cancel;
        }
        const TMsgResult r = Answers.front();
        Answers.pop_front();
        return r;
    }

    bool OpenPanel(TFilePanel& panel) override { return Panel(panel); }
    bool SavePanel(TFilePanel& panel) override { return Panel(panel); }

    int Modal(QDialog& dialog) override {
        NotBusy("dialog", QString());
        if (Dialogs.empty()) {
            ADD_FAILURE() << "unexpected dialog";
            return 0;  // rejected
        }
        auto answer = std::move(Dialogs.front());
        Dialogs.pop_front();
        return answer(dialog);
    }

private:
    // The user would be asked while the program shows it is working.
    static void NotBusy(const char* what, const QString& text) {
        if (QGuiApplication::overrideCursor() != nullptr)
            ADD_FAILURE() << what << " under the busy cursor: " << text.toStdString();
    }

    bool Panel(TFilePanel& panel) {
        NotBusy("file panel", panel.Title);
        if (Panels.empty()) {
            ADD_FAILURE() << "unexpected file panel: " << panel.Title.toStdString();
            return false;
        }
        auto answer = std::move(Panels.front());
        Panels.pop_front();
        return answer(panel);
    }
};

// The panel's answer: the given file; the panel as it was shown is kept.
inline std::function<bool(TFilePanel&)> ChooseFile(const QString& file, TFilePanel* shown = nullptr) {
    return [=](TFilePanel& panel) {
        if (shown != nullptr) *shown = panel;
        panel.FileName = file;
        return true;
    };
}
