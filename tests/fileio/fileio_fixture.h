#pragma once

// Shared pieces of the file tests: scripted answers for the user, a folder of their own, small pictures.

#include <deque>

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "imaging/tga.h"
#include "platform/bitmap.h"
#include "platform/textfile.h"
#include "platform/ui_services.h"

// Answers questions from a queue and records every message; an unexpected question fails the test. (The shell's
// scripted services need QtWidgets, which the file code never links.)
class FileUi : public UiServices {
public:
    FileUi() { SetUi(this); }
    ~FileUi() override { SetUi(nullptr); }

    QStringList Messages;
    QStringList Questions;
    std::deque<TMsgResult> Answers;

    void Message(QWidget*, const QString& text) override { Messages << text; }
    TMsgResult Question(QWidget*, const QString& text, TMsgButtons, TMsgResult) override {
        Questions << text;
        if (Answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << text.toStdString();
            return TMsgResult::No;
        }
        const TMsgResult r = Answers.front();
        Answers.pop_front();
        return r;
    }
    bool OpenPanel(QWidget*, TFilePanel&) override { return false; }
    bool SavePanel(QWidget*, TFilePanel&) override { return false; }
    int Modal(QDialog&) override { return 0; }
};

// A temporary folder with helpers for the names in it.
class TempFolder {
public:
    QString Path(const QString& name) const { return dir_.filePath(name); }
    void Touch(const QString& name) const { SaveBytes(Path(name), "x"); }
    QStringList Files() const { return QDir(dir_.path()).entryList(QDir::Files, QDir::Name); }

private:
    QTemporaryDir dir_;
};

// A picture of one colour.
inline Bitmap Filled(int width, int height, TAlphaColor colour) {
    Bitmap b(width, height);
    b.Clear(colour);
    return b;
}
