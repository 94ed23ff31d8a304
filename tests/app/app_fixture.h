#pragma once

// A main window for a test: its settings in a temporary folder, scripted answers for every question, shown at once
// (no event is waited for). Every test leaves the settings and the program's globals as it found them, so the tests
// pass in any order in one process.

#include <memory>

#include <QComboBox>
#include <QDialog>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "app/program.h"
#include "engine/sculpt_grid.h"
#include "engine/texture_overlay.h"
#include "fileio/output_names.h"
#include "fileio/settings.h"
#include "support/main_window_probe.h"
#include "support/scripted_ui.h"
#include "support/settings_record.h"

using namespace vortel;

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(settingsDir.isValid());
        SetApplicationPathOverride(settingsDir.path());
        ModulesInit();
    }
    void TearDown() override {
        window.reset();
        ModulesDone();
        SetApplicationPathOverride(QString());
        kept_.Restore();
    }

    TMainFrm& Open(bool show = true, const QStringList& args = {}) {
        window = std::make_unique<TMainFrm>(args);
        if (show) window->show();
        return *window;
    }

    // Runs idle passes until no work is pending (a served step may ask for one more pass).
    void Settle() {
        for (int k = 0; k < 10 && window->IdlePending(); ++k) window->OnIdleHandler();
        ASSERT_FALSE(window->IdlePending());
    }

    QTemporaryDir settingsDir;
    ScriptedUi ui;
    std::unique_ptr<TMainFrm> window;

private:
    // What a test may change besides the window: the settings, the side marks, the overlay switch, the pending
    // rename report, the number format and the modifier keys the application takes as held.
    struct TGlobalsKept {
        TSettingsRecord Settings;
        TCrIs MarksI = CrI, MarksJ = CrJ;
        bool DisplayMesh = DisplayMeshFlag;
        QString Renames = FileNameNewMsg;
        QLocale Locale;
        Qt::KeyboardModifiers Modifiers = QGuiApplication::keyboardModifiers();
        void Restore() const {
            Settings.Restore();
            CrI = MarksI;
            CrJ = MarksJ;
            DisplayMeshFlag = DisplayMesh;
            FileNameNewMsg = Renames;
            QLocale::setDefault(Locale);
            // A typed Ctrl+S ends with the release of Ctrl, which still carries Ctrl: the application goes on taking
            // it as held. A key event with the modifiers found puts them back.
            if (QGuiApplication::keyboardModifiers() != Modifiers) {
                QWidget receiver;
                QTest::sendKeyEvent(QTest::Release, &receiver, Qt::Key_unknown, QString(), Modifiers);
            }
        }
    } kept_;
};

// A test whose window is open and settled before it starts.
class OpenWindowTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Open();
        Settle();
    }
    TMainFrm& W() { return *window; }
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
