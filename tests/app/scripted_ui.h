#pragma once

// Scripted answers for everything that would wait for the user. A test queues the answers it expects; a message,
// question, panel or dialog without a queued answer fails the test instead of blocking.

#include <deque>
#include <functional>

#include <QComboBox>
#include <QDialog>
#include <QStringList>
#include <gtest/gtest.h>

#include "app/ui_services.h"

class ScriptedUi : public UiServices {
public:
    ScriptedUi() { SetUi(this); }
    ~ScriptedUi() override { SetUi(nullptr); }

    // Every message shown, in order.
    QStringList Messages;
    // Every question asked, in order.
    QStringList Questions;

    // Messages need no answer; these queues hold the answers for the rest.
    std::deque<TMsgResult> Answers;
    std::deque<std::function<bool(TFilePanel&)>> Panels;
    std::deque<std::function<int(QDialog&)>> Dialogs;

    void Message(QWidget*, const QString& text) override { Messages << text; }

    TMsgResult Question(QWidget*, const QString& text, TMsgButtons, TMsgResult) override {
        Questions << text;
        if (Answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << text.toStdString();
            return TMsgResult::Cancel;
        }
        const TMsgResult r = Answers.front();
        Answers.pop_front();
        return r;
    }

    bool OpenPanel(QWidget*, TFilePanel& panel) override { return Panel(panel); }
    bool SavePanel(QWidget*, TFilePanel& panel) override { return Panel(panel); }

    int Modal(QDialog& dialog) override {
        if (Dialogs.empty()) {
            ADD_FAILURE() << "unexpected dialog: " << dialog.windowTitle().toStdString();
            return QDialog::Rejected;
        }
        auto answer = std::move(Dialogs.front());
        Dialogs.pop_front();
        return answer(dialog);
    }

private:
    bool Panel(TFilePanel& panel) {
        if (Panels.empty()) {
            ADD_FAILURE() << "unexpected file panel: " << panel.Title.toStdString();
            return false;
        }
        auto answer = std::move(Panels.front());
        Panels.pop_front();
        return answer(panel);
    }
};

// The chooser's answer: select format n (1-based) and press OK; the formats it listed are kept.
inline std::function<int(QDialog&)> ChooseFormat(int n, QStringList* listed = nullptr, int* preselected = nullptr) {
    return [=](QDialog& dialog) {
        auto* box = dialog.findChild<QComboBox*>(QStringLiteral("ComboBox1"));
        if (box == nullptr) return int(QDialog::Rejected);
        if (listed != nullptr)
            for (int k = 0; k < box->count(); ++k) *listed << box->itemText(k);
        if (preselected != nullptr) *preselected = box->currentIndex() + 1;
        box->setCurrentIndex(n - 1);
        return int(QDialog::Accepted);
    };
}

// The panel's answer: the given file; the panel as it was shown is kept.
inline std::function<bool(TFilePanel&)> ChooseFile(const QString& file, TFilePanel* shown = nullptr) {
    return [=](TFilePanel& panel) {
        if (shown != nullptr) *shown = panel;
        panel.FileName = file;
        return true;
    };
}
