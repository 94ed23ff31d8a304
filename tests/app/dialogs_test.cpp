#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDesktopServices>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "accessible_read.h"
#include "app/about_dialog.h"
#include "app/collada_dialog.h"
#include "app/file_format_dialog.h"
#include "app/new_dialog.h"
#include "app/setup_dialog.h"
#include "app_fixture.h"
#include "engine/grid_setup.h"
#include "engine/scoped_value.h"
#include "engine/settings_values.h"
#include "engine/texture_pictures.h"
#include "platform/platform_utils.h"
#include "platform/textfile.h"
#include "support/link_catcher.h"

using namespace vortel;

namespace {

QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int k = 0; k < box->count(); ++k) items << box->itemText(k);
    return items;
}

// Selects the item with this text, as a user picking it would (the box's change handler runs).
void Pick(QComboBox* box, const QString& text) {
    const int k = box->findText(text);
    ASSERT_GE(k, 0) << text.toStdString();
    box->setCurrentIndex(k);
}

void Click(QDialog& dialog, const char* button) {
    auto* b = dialog.findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_NE(b, nullptr) << button;
    b->click();
}

// A "Setup.ini" such as a user might keep: every value the dialog shows is off its default, some are none of the
// dialog's items, and the size mode is one that only editing the file can set.
const QStringList kUnusualSettings = {
    "[Setup]",
    "File OverWrite=0",
    "RotateDegreeF=12.5",
    "TwistDegreeF=5.625",
    "TgaSize=128",
    "SculptTransparent=1",
    "Fixed To axis=0",
    "GaussRadius=1.234",
    "RearrangeType=3",
    "GridRad=7",
    "Divided Horizontal=0",
    "3 Panes Display=1",
    "Auto Split BkImage=0",
    "Auto Maximize=0",
    "Output text for PELMA=0",
    "Simplified display=1",
    "MaximizeWithSymmetry=0",
    "Mesh Size Type=2",
    "Smart ScrollBar=1",
    "[TxDraw]",
    "PenColors0=$123456",
    "PenColors1=$00FF00",
    "PenColors2=$FFFF00",
    "PenColors3=$808080",
};

const QString kRebootQuestion = "A setup of the tab display was updated.\r\nA reboot is required.";

class Dialogs : public AppTest {
protected:
    void WriteSettings(const QStringList& lines) { SaveLines(settingsDir.filePath("Setup.ini"), lines); }
    // "Setup.ini" as the program writes it for the settings it holds now.
    QByteArray SettingsFile() {
        EXPECT_EQ(SaveReg(false), QString());
        return ReadFileBytes(settingsDir.filePath("Setup.ini"));
    }

    // The Setup dialog answered by the given steps, which return the result code.
    void Setup(std::function<int(TSetupDlg&)> steps) {
        ui.Dialogs.push_back([steps](QDialog& d) { return steps(dynamic_cast<TSetupDlg&>(d)); });
        window->AFileSetupExecute();
    }

    QImage Texture() const { return TxBaseBmp.Image().copy(); }
};

}  // namespace

// ---- New ----

TEST_F(Dialogs, NewOffersTheSizesOfTheModeAndMakesTheChosenOne) {
    struct Case {
        int mode;         // MeshSizeType
        bool divided;     // DividedHorizontal
        int columns, rows;  // the sculpt before
        QStringList picks;  // "W:64" picks a width, "H:16" a height
        QStringList driven;  // the items of the box the other one drives
        bool drivenOpen;     // that box offers a choice
        int width, height;   // the new sculpt
    };
    const Case cases[] = {
        {0, true, 33, 33, {}, {"32"}, false, 33, 33},
        {0, true, 33, 33, {"W:64"}, {"16"}, false, 65, 17},
        // A width that is not offered keeps the last choice.
        {0, true, 129, 9, {}, {"16"}, false, 65, 17},
        {0, true, 33, 33, {"W:16"}, {"64"}, false, 17, 65},
        {1, true, 33, 65, {}, {"32", "64", "128", "256"}, true, 33, 65},
        {1, true, 33, 33, {"W:64", "H:256"}, {"16", "32", "64", "128", "256"}, true, 65, 257},
        // A size mode of 2 (only a hand-edited file can set it) is the nearer mode 1.
        {2, true, 33, 33, {"W:64"}, {"16", "32", "64", "128", "256"}, true, 65, 17},
        // Split into columns the height drives the width, and the user can still choose it.
        {0, false, 33, 33, {}, {"32"}, false, 33, 33},
        {0, false, 65, 17, {}, {"64"}, false, 65, 17},
        {0, false, 33, 33, {"H:4"}, {"256"}, false, 257, 5},
        {1, false, 33, 33, {"H:128"}, {"8", "16", "32", "64", "128", "256"}, true, 9, 129},
    };
    TMainFrm& w = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << (c.divided ? " rows " : " columns ") << c.columns << "x"
                                        << c.rows << " " << c.picks.join(' ').toStdString());
        ScopedValue<int32_t> mode(MeshSizeType, c.mode);
        ScopedValue<bool> divided(DividedHorizontal, c.divided);
        w.StInit(SCTYPE_CYLINDER, c.columns, c.rows);
        ui.Dialogs.push_back([&](QDialog& d) {
            auto& dlg = dynamic_cast<TNewDlg&>(d);
            EXPECT_FALSE(dlg.ComboBox1->isEnabled());
            EXPECT_EQ(dlg.ComboBox1->currentText(), "CYLINDER");
            // Nor does a screen reader's press open the type list.
            QAccessibleActionInterface* press = QAccessible::queryAccessibleInterface(dlg.ComboBox1)->actionInterface();
            EXPECT_NE(press, nullptr);
            for (const QString& action :
                 {QAccessibleActionInterface::showMenuAction(), QAccessibleActionInterface::pressAction()}) {
                if (press != nullptr) press->doAction(action);
                EXPECT_FALSE(dlg.ComboBox1->view()->isVisible()) << action.toStdString();
                dlg.ComboBox1->hidePopup();
            }
            EXPECT_FALSE(dlg.ComboBox4->isEnabled());
            EXPECT_EQ(dlg.ComboBox4->currentIndex(), std::min(c.mode, 1));
            QComboBox* driving = c.divided ? dlg.ComboBox2 : dlg.ComboBox3;
            QComboBox* driven = c.divided ? dlg.ComboBox3 : dlg.ComboBox2;
            EXPECT_TRUE(driving->isEnabled());
            for (const QString& pick : c.picks) Pick(pick[0] == 'W' ? dlg.ComboBox2 : dlg.ComboBox3, pick.mid(2));
            EXPECT_EQ(Items(driven), c.driven);
            EXPECT_EQ(driven->isEnabled(), c.drivenOpen);
            return int(QDialog::Accepted);
        });
        w.AFileNewExecute();
        EXPECT_EQ(TheSculpt.ScType, SCTYPE_CYLINDER);
        EXPECT_EQ(TheSculpt.CPMaxI, c.width);
        EXPECT_EQ(TheSculpt.CPMaxJ, c.height);
        // The setting is only read: a hand-edited mode stays in the file.
        EXPECT_EQ(MeshSizeType, c.mode);
    }
    // The default mode and split give the three sizes of one picture; the widths come back after a run split into
    // columns, where the width box was the driven one.
    ui.Dialogs.push_back([](QDialog& d) {
        EXPECT_EQ(Items(dynamic_cast<TNewDlg&>(d).ComboBox2), QStringList({"16", "32", "64"}));
        return int(QDialog::Rejected);
    });
    w.AFileNewExecute();
}

TEST_F(Dialogs, NewKeepsTheTypeRecordsOneUndoStepAndCancelChangesNothing) {
    TMainFrm& w = Open();
    SclpFile = "/tmp/last.tga";
    Probe(w).StType = 2;
    for (TScType type : {SCTYPE_SPHERE, SCTYPE_TORUS, SCTYPE_PLANE, SCTYPE_CYLINDER}) {
        SCOPED_TRACE(type);
        w.StInit(type, 33, 33);
        ASSERT_TRUE(UBufInit(Probe(w).UBuf, TheSculpt));
        ui.Dialogs.push_back([](QDialog& d) {
            Pick(dynamic_cast<TNewDlg&>(d).ComboBox2, "64");
            return int(QDialog::Accepted);
        });
        w.AFileNewExecute();
        Settle();
        EXPECT_EQ(TheSculpt.ScType, type);
        EXPECT_EQ(TheSculpt.CPMaxI, 65);
        EXPECT_EQ(TheSculpt.CPMaxJ, 17);
        EXPECT_EQ(Probe(w).StatusbarLabel0->text(), ScTypeCaption(type));
        EXPECT_EQ(Probe(w).StatusbarLabel1->text(), "Aspect Ratio:64x16");
        EXPECT_EQ(Probe(w).StatusbarLabel2->text(), "Sculpted Prim:Initial Data");
        EXPECT_EQ(TxBaseBmp.Width(), 64 * 16);
        EXPECT_EQ(Probe(w).Mesh1.Vertices.size(), size_t(65 * 17));
        ASSERT_TRUE(UBufUndoCan(Probe(w).UBuf));
        EXPECT_FALSE(UBufRedoCan(Probe(w).UBuf));
        Probe(w).AEditUndo->trigger();
        EXPECT_EQ(TheSculpt.ScType, type);
        EXPECT_EQ(TheSculpt.CPMaxI, 33);
        EXPECT_FALSE(UBufUndoCan(Probe(w).UBuf));
    }
    // New keeps the last file and save format.
    EXPECT_EQ(SclpFile, "/tmp/last.tga");
    EXPECT_EQ(Probe(w).StType, 2);

    ui.Dialogs.push_back([](QDialog& d) {
        Pick(dynamic_cast<TNewDlg&>(d).ComboBox2, "16");
        return int(QDialog::Rejected);
    });
    w.AFileNewExecute();
    EXPECT_EQ(TheSculpt.CPMaxI, 33);
    EXPECT_FALSE(UBufUndoCan(Probe(w).UBuf));
}

TEST_F(Dialogs, UndoRightAfterNewShowsThePreviousSculptWithItsTextureAndStatus) {
    TMainFrm& w = Open();
    Settle();
    const QImage before = Texture();
    const QString statusBefore = Probe(w).StatusbarLabel1->text();
    ui.Dialogs.push_back([](QDialog& d) {
        Pick(dynamic_cast<TNewDlg&>(d).ComboBox2, "64");
        return int(QDialog::Accepted);
    });
    w.AFileNewExecute();
    Settle();
    ASSERT_EQ(TheSculpt.CPMaxI, 65);
    ASSERT_NE(Probe(w).StatusbarLabel1->text(), statusBefore);

    Probe(w).AEditUndo->trigger();
    Settle();
    EXPECT_EQ(TheSculpt.CPMaxI, 33);
    EXPECT_EQ(TheSculpt.CPMaxJ, 33);
    // The texture is drawn again for the old size, not left black by the resize, and the status follows.
    EXPECT_EQ(Texture(), before);
    EXPECT_EQ(Probe(w).StatusbarLabel1->text(), statusBefore);
    EXPECT_EQ(Probe(w).StatusbarLabel1->text(), "Aspect Ratio:32x32");
}

TEST_F(Dialogs, ASizeBoxLeftWithoutAChoiceDividesNothing) {
    TMainFrm& w = Open();
    ui.Dialogs.push_back([](QDialog& d) {
        auto& dlg = dynamic_cast<TNewDlg&>(d);
        // Emptying the width box tells its handler of a change with no width.
        dlg.ComboBox2->clear();
        EXPECT_EQ(Items(dlg.ComboBox3), QStringList({"32"}));
        return int(QDialog::Accepted);
    });
    w.AFileNewExecute();
    // A box without a number counts as 32 cells.
    EXPECT_EQ(TheSculpt.CPMaxI, 33);
    EXPECT_EQ(TheSculpt.CPMaxJ, 33);
}

TEST_F(Dialogs, TheDialogsAreMadeOnceAndShownCentredOnTheWindow) {
    TMainFrm& w = Open();
    w.move(40, 30);
    const std::pair<QDialog*, std::function<void()>> dialogs[] = {
        {Probe(w).NewDlg, [&] { w.AFileNewExecute(); }},
        {Probe(w).SetupDlg, [&] { w.AFileSetupExecute(); }},
        {Probe(w).AboutDlg, [&] { w.AHelpAboutExecute(); }},
    };
    for (const auto& [dialog, run] : dialogs) {
        ASSERT_NE(dialog, nullptr);
        for (int time = 0; time < 2; ++time) {
            ui.Dialogs.push_back([&](QDialog& d) {
                EXPECT_EQ(&d, dialog) << d.windowTitle().toStdString();
                EXPECT_EQ(d.parentWidget(), &w);
                const QRect m = w.geometry();
                EXPECT_EQ(d.x(), m.left() + (m.width() - d.width()) / 2);
                EXPECT_EQ(d.y(), m.top() + (m.height() - d.height()) / 2);
                return int(QDialog::Rejected);
            });
            run();
        }
    }
    EXPECT_TRUE(ui.Dialogs.empty());
}

// ---- Setup ----

// A screen reader reads every list of the dialogs by its label and its entry: the label as its name and as its
// labelled-by relation, the entry as its text and as the selected item of its list. Setup's lists were named by their
// labels but their entry reached the accessibility bus nowhere; File > New's read "SPHERE", "32", "32", "single
// prim" with no label; the File Format chooser read its entry alone. The Collada options' list shows no label: it is
// named by the setting it chooses. What a dialog hides (Setup's switches of other features, its pen colours) offers
// a screen reader nothing to press (it toggled them).
TEST_F(Dialogs, EveryListIsReadByItsLabelAndItsEntry) {
    TMainFrm& w = Open();
    std::vector<std::string> read;
    const auto lists = [&read](std::initializer_list<QComboBox*> boxes) {
        for (QComboBox* box : boxes) read.push_back(ListRead(box));
    };
    ui.Dialogs.push_back([&](QDialog& d) {
        auto& dlg = dynamic_cast<TNewDlg&>(d);
        lists({dlg.ComboBox1, dlg.ComboBox2, dlg.ComboBox3, dlg.ComboBox4});
        return int(QDialog::Rejected);
    });
    w.AFileNewExecute();
    Setup([&](TSetupDlg& d) {
        lists({d.ComboBox1, d.ComboBox2, d.ComboBox3, d.ComboBox4, d.ComboBox5});
        d.show();  // as the dialog shows for the user
        int hidden = 0;
        EXPECT_EQ(HiddenControlsThatOffer(&d, hidden), std::vector<std::string>());
        EXPECT_GE(hidden, 12);  // four switches, the split and its two buttons, the pen colours and their four lists
        EXPECT_EQ(ActionsOffered(QAccessible::queryAccessibleInterface(d.ComboBox1)), "ShowMenu,Press");
        d.hide();
        return int(QDialog::Rejected);
    });
    ui.Dialogs.push_back([&](QDialog& d) {
        lists({d.findChild<QComboBox*>("ComboBox1")});
        return int(QDialog::Rejected);
    });
    FMXFileFormatDlg->Execute("OBJ File|*.obj|Collada File|*.dae", 2);
    ui.Dialogs.push_back([&](QDialog& d) {
        lists({dynamic_cast<TColladaDlg&>(d).ComboBox1});
        return int(QDialog::Rejected);
    });
    ScopedValue<int32_t> optimize(ColOptimizeMesh, 1);
    Probe(w).ColladaDlg->Execute();
    EXPECT_TRUE(ui.Dialogs.empty());
    EXPECT_EQ(read, std::vector<std::string>({
                        "Sculpt Type | Sculpt Type | SPHERE | SPHERE",
                        "Size width | Size | 32 | 32",
                        "Size height | X | 32 | 32",
                        "You can select | You can select | single prim | single prim",
                        "Rotation Degree | Rotation Degree | 30 | 30",
                        "Twist Degree | Twist Degree | 60 | 60",
                        "Relocation to LOD | Relocation to LOD | Linear | Linear",
                        "Shift Rotate Deg. | Shift Rotate Deg. | 10 | 10",
                        "TGA Save Size | TGA Save Size | 64x64 | 64x64",
                        "File Format | File Format | Collada File | Collada File",
                        "Optimize Mesh | - | Optimize vertices - Keep UVMap | Optimize vertices - Keep UVMap",
                    }));
}

// The items of a list as a screen reader gets them. Setup's pen colours are hidden: their boxes have no list under
// them, and their lists' items, reached from the list itself, read as hidden and disabled and offer nothing (they read
// as showing and enabled and offered "Toggle", which selected the item). File > New's type list is disabled: its
// items show, read as disabled and offer nothing. The items of a list the user can open read and toggle as Qt's do,
// and, open, show where they are.
TEST_F(Dialogs, TheItemsOfAHiddenOrDisabledListOfferNothing) {
    TMainFrm& w = Open();
    // "<lists under the box> <items> shown|hidden enabled|disabled [<actions>] <selection after a toggle>"
    std::vector<std::string> read;
    const auto readList = [&read](QComboBox* box) {
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(box->view());
        QAccessibleTableInterface* table = list->tableInterface();
        ASSERT_NE(table, nullptr);
        bool invisible = true, disabled = true;
        int unselected = -1;
        for (int k = 0; k < list->childCount(); ++k) {
            QAccessibleInterface* item = list->child(k);
            EXPECT_EQ(item->text(QAccessible::Name), box->itemText(k));
            EXPECT_EQ(list->indexOfChild(item), k);
            EXPECT_EQ(item->parent(), list);
            EXPECT_EQ(item->state().selected, table->isRowSelected(k));
            invisible = invisible && item->state().invisible;
            disabled = disabled && item->state().disabled;
            if (unselected < 0 && !item->state().selected) unselected = k;
        }
        ASSERT_GE(unselected, 0);
        QAccessibleInterface* item = list->child(unselected);
        const std::string actions = ActionsOffered(item);
        const QList<int> before = table->selectedRows();
        item->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        const bool toggled = table->isRowSelected(unselected);
        table->unselectRow(unselected);
        const bool selectedByTable = table->selectRow(unselected);
        read.push_back(std::to_string(QAccessible::queryAccessibleInterface(box)->childCount()) + " " +
                       std::to_string(list->childCount()) + (invisible ? " hidden" : " shown") +
                       (disabled ? " disabled" : " enabled") + " [" + actions + "] " +
                       (toggled && selectedByTable ? "selected" : table->selectedRows() == before ? "kept" : "?"));
    };
    ui.Dialogs.push_back([&](QDialog& d) {
        d.show();
        readList(dynamic_cast<TNewDlg&>(d).ComboBox1);
        d.hide();
        return int(QDialog::Rejected);
    });
    w.AFileNewExecute();
    Setup([&](TSetupDlg& d) {
        d.show();
        readList(d.ComboColorBox[0]);
        readList(d.ComboColorBox[3]);
        readList(d.ComboBox1);
        // Open, the list shows its items where they are, the entry's with the keys.
        d.ComboBox1->showPopup();
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(d.ComboBox1->view());
        for (int k = 0; k < list->childCount(); ++k) {
            QAccessibleInterface* item = list->child(k);
            SCOPED_TRACE(item->text(QAccessible::Name).toStdString());
            EXPECT_FALSE(item->state().invisible);
            EXPECT_EQ(item->state().focused, k == d.ComboBox1->currentIndex());
            EXPECT_EQ(list->childAt(item->rect().center().x(), item->rect().center().y()), item);
        }
        EXPECT_EQ(list->focusChild(), list->child(d.ComboBox1->currentIndex()));
        d.ComboBox1->hidePopup();
        d.hide();
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(ui.Dialogs.empty());
    EXPECT_EQ(read, std::vector<std::string>({
                        "1 4 shown disabled [] kept",    // Sculpt Type
                        "0 16 hidden disabled [] kept",  // the pen colours
                        "0 16 hidden disabled [] kept",
                        "1 9 shown enabled [Toggle] selected",  // Rotation Degree
                    }));
}

TEST_F(Dialogs, SetupShowsEverySettingOfAnUnusualFile) {
    WriteSettings(kUnusualSettings);
    Open();
    Setup([](TSetupDlg& d) {
        EXPECT_EQ(d.windowTitle(), "Setup");
        EXPECT_EQ(Items(d.ComboBox1),
                  QStringList({"15", "22.5", "30", "36", "45", "60", "72", "90", "180", "12.5"}));
        EXPECT_EQ(d.ComboBox1->currentText(), "12.5");
        EXPECT_EQ(d.ComboBox2->count(), 13);
        EXPECT_EQ(d.ComboBox2->currentText(), "5.625");
        EXPECT_EQ(d.ComboBox3->currentText(), "by Subdivision");
        // 360 / 7 is none of the steps: it is shown as it is, not as "10".
        EXPECT_EQ(d.ComboBox4->count(), 14);
        EXPECT_EQ(d.ComboBox4->currentText(), "51.42857142857143");
        EXPECT_EQ(d.ComboBox5->currentText(), "128x128");
        const bool checked[10] = {true, false, true, true, true, true, false, false, false, false};
        for (int k = 0; k < 10; ++k)
            EXPECT_EQ(d.CheckBox[k]->isChecked(), checked[k]) << d.CheckBox[k]->text().toStdString();
        EXPECT_EQ(d.CheckBox[5]->text(), "Auto Rename");
        EXPECT_FALSE(d.RadioButton1->isChecked());
        EXPECT_TRUE(d.RadioButton2->isChecked());
        const TAlphaColor pens[4] = {0xFF123456, 0xFF00FF00, 0xFFFFFF00, 0xFF808080};
        for (int k = 0; k < 4; ++k) EXPECT_EQ(d.ComboColorBox[k]->Color(), pens[k]) << k;
        // The radius shows the hundredths it steps by.
        EXPECT_EQ(d.SpinBox1->text(), "1.23");
        EXPECT_DOUBLE_EQ(d.SpinBox1->singleStep(), 0.01);
        // Settings of features the editor does not show are hidden.
        for (int k : {1, 2, 4, 9}) EXPECT_TRUE(d.CheckBox[k]->isHidden()) << k;
        EXPECT_FALSE(d.RadioButton1->isVisibleTo(&d));
        EXPECT_FALSE(d.ComboColorBox[0]->isVisibleTo(&d));
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(ui.Questions.isEmpty());
}

TEST_F(Dialogs, SetupOkWithoutChangesAndCancelKeepSetupIniByteForByte) {
    WriteSettings(kUnusualSettings);
    Open();
    const QByteArray before = SettingsFile();
    ASSERT_TRUE(before.contains("GridRad=7\n"));
    ASSERT_TRUE(before.contains("GaussRadius=1.234\n"));
    Setup([](TSetupDlg&) { return int(QDialog::Accepted); });
    EXPECT_EQ(SettingsFile(), before);
    EXPECT_EQ(GridRad, 7);
    EXPECT_DOUBLE_EQ(GridRadAngle, 2 * std::numbers::pi / 7);

    // Cancel after changing every control stores nothing.
    Setup([](TSetupDlg& d) {
        for (QComboBox* box : {d.ComboBox1, d.ComboBox2, d.ComboBox3, d.ComboBox4, d.ComboBox5})
            box->setCurrentIndex(0);
        for (QCheckBox* box : d.CheckBox) box->toggle();
        d.RadioButton1->setChecked(true);
        for (TComboColorBox* box : d.ComboColorBox) box->SetColor(0xFF010203);
        d.SpinBox1->setValue(0.5);
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(SettingsFile(), before);
    EXPECT_TRUE(ui.Questions.isEmpty());
}

TEST_F(Dialogs, SetupDefaultThenOkStoresTheDefaults) {
    // The restart question, then (when it is answered OK) the question about the unsaved new sculpt on closing.
    const struct Case {
        const char* trace;
        TMsgResult restart;
        TMsgResult quit;
    } cases[] = {
        {"no restart", TMsgResult::Cancel, TMsgResult::Cancel},
        {"restart", TMsgResult::Ok, TMsgResult::No},
        // The closing is cancelled: the window stays and follows its new settings at once.
        {"restart, closing cancelled", TMsgResult::Ok, TMsgResult::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trace);
        WriteSettings(kUnusualSettings);
        TMainFrm& w = Open();
        w.StInit(SCTYPE_SPHERE, 33, 65);
        ASSERT_EQ(DivStep, 1024 / 64);  // split by rows
        const QImage columnsTexture = Texture();
        ui.Answers.push_back(c.restart);
        if (c.restart == TMsgResult::Ok) ui.Answers.push_back(c.quit);
        Setup([](TSetupDlg& d) {
            Click(d, "Default");
            EXPECT_EQ(d.ComboBox1->currentText(), "30");
            EXPECT_EQ(d.ComboBox4->currentText(), "36");
            EXPECT_EQ(d.ComboBox4->count(), 13);
            EXPECT_FALSE(d.CheckBox[5]->isChecked());
            return int(QDialog::Accepted);
        });
        EXPECT_EQ(ui.Questions.value(0), kRebootQuestion);
        EXPECT_EQ(ui.Questions.size(), c.restart == TMsgResult::Ok ? 2 : 1);
        ui.Questions.clear();

        EXPECT_EQ(RotateDegreeF, 30);
        EXPECT_EQ(TwistDegreeF, 60);
        EXPECT_EQ(RearrangeType, 1);
        EXPECT_EQ(GridRad, 10);
        EXPECT_DOUBLE_EQ(GridRadAngle, 2 * std::numbers::pi / 10);
        EXPECT_EQ(TgaSize, 64);
        EXPECT_FALSE(SculptTransparent);
        EXPECT_TRUE(AutoSplitBkImage);
        EXPECT_FALSE(SimplifiedDisplay);
        EXPECT_FALSE(SmartScrollBar);
        EXPECT_TRUE(FileOverWrite);
        EXPECT_TRUE(FixedToAxis);
        EXPECT_TRUE(AutoMaximize);
        EXPECT_TRUE(MaximizeWithSymmetry);
        EXPECT_TRUE(OutputTextForPELMA);
        EXPECT_TRUE(DividedHorizontal);
        EXPECT_EQ(PenColors, (std::array<TAlphaColor, 4>{0xFF000000, 0xFFFF0000, 0xFF0000FF, 0xFFFFFFFF}));
        EXPECT_EQ(PenColor, 0xFF000000);
        EXPECT_EQ(GaussRadius, 1.5);
        EXPECT_TRUE(Probe(w).SaveDialog1.AskOverwrite);

        if (c.quit == TMsgResult::No) {
            // The window closes and keeps the new value.
            EXPECT_FALSE(w.isVisible());
            EXPECT_FALSE(ThreePanesDisplay);
            EXPECT_TRUE(ReadFileBytes(settingsDir.filePath("Setup.ini")).contains("3 Panes Display=0\n"));
        } else {
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(ThreePanesDisplay, c.restart == TMsgResult::Cancel);
            // The split changed to columns: the size-derived values follow and the generated texture shows it.
            EXPECT_EQ(DivStep, 1024 / 32);
            EXPECT_EQ(Probe(w).StatusbarLabel3->text(), "Texture:Initial Data");
            EXPECT_NE(Texture(), columnsTexture);
            EXPECT_EQ(Texture().size(), columnsTexture.size());
            EXPECT_TRUE(Probe(w).isMesh);
        }
        window.reset();
    }
}

TEST_F(Dialogs, DegreeBoxesUseTheDecimalPointUnderADecimalCommaLocale) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Numbers in the user's format would show and read "22,5" here.
    ASSERT_EQ(QLocale().toString(22.5), "22,5");
    bool read = true;
    QLocale().toDouble(QStringLiteral("22.5"), &read);
    ASSERT_FALSE(read);

    ScopedValue<double> rotate(RotateDegreeF, 22.5);
    ScopedValue<double> twist(TwistDegreeF, 12.75);
    ScopedValue<double> gauss(GaussRadius, 0.25);
    Open();
    Setup([](TSetupDlg& d) {
        EXPECT_EQ(d.ComboBox1->currentText(), "22.5");
        EXPECT_EQ(d.ComboBox1->count(), 9);
        EXPECT_EQ(d.ComboBox2->currentText(), "12.75");
        EXPECT_EQ(d.SpinBox1->text(), "0.25");
        Pick(d.ComboBox2, "5.625");
        Pick(d.ComboBox4, "7.5");
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(RotateDegreeF, 22.5);
    EXPECT_EQ(TwistDegreeF, 5.625);
    EXPECT_EQ(GridRad, 48);
    EXPECT_DOUBLE_EQ(GridRadAngle, 2 * std::numbers::pi / 48);
    EXPECT_TRUE(SettingsFile().contains("TwistDegreeF=5.625\n"));
}

TEST_F(Dialogs, SetupChangesTakeEffectAtOnce) {
    TMainFrm& w = Open();
    Settle();
    const QImage full = Probe(w).PaneImage.Picture.Image().copy();
    const auto dragRepaint = [&] {
        Probe(w).isWhPaint = 1;
        w.OnIdleHandler();
        return Probe(w).PaneImage.Picture.Image().copy();
    };
    ASSERT_EQ(dragRepaint(), full);
    Setup([](TSetupDlg& d) {
        d.CheckBox[3]->setChecked(true);                 // "Simplified Display"
        d.CheckBox[5]->setChecked(true);                 // "Auto Rename"
        d.ComboColorBox[0]->SetColor(0xFF00FF00);        // the first pen
        Pick(d.ComboBox1, "45");
        Pick(d.ComboBox2, "10");
        d.ComboBox3->setCurrentIndex(2);
        d.ComboBox5->setCurrentIndex(1);
        d.SpinBox1->setValue(2.25);
        return int(QDialog::Accepted);
    });
    // The next drag draws without the silhouette.
    EXPECT_TRUE(SimplifiedDisplay);
    EXPECT_NE(dragRepaint(), full);
    EXPECT_EQ(PenColor, 0xFF00FF00);
    EXPECT_FALSE(FileOverWrite);
    EXPECT_FALSE(Probe(w).SaveDialog1.AskOverwrite);
    EXPECT_EQ(RotateDegreeF, 45);
    EXPECT_EQ(TwistDegreeF, 10);
    EXPECT_EQ(RearrangeType, 2);
    EXPECT_EQ(TgaSize, 128);
    EXPECT_EQ(GaussRadius, 2.25);
    EXPECT_EQ(GridRad, 36);
    EXPECT_TRUE(ui.Questions.isEmpty());
}

TEST_F(Dialogs, ChangingTheSplitKeepsATextureTheUserLoaded) {
    TMainFrm& w = Open();
    w.StInit(SCTYPE_SPHERE, 65, 65);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    const QString file = settingsDir.filePath("green.png");
    ASSERT_TRUE(picture.save(file));
    w.TxLoad(file, true);
    const QImage loaded = Texture();
    Setup([](TSetupDlg& d) {
        d.RadioButton2->setChecked(true);  // "Vertical"
        return int(QDialog::Accepted);
    });
    EXPECT_FALSE(DividedHorizontal);
    EXPECT_EQ(Texture(), loaded);
    EXPECT_EQ(Probe(w).StatusbarLabel3->text(), "Texture:green.png");
    Settle();
}

// ---- About ----

TEST_F(Dialogs, AboutShowsTheProgramAndItsVersionAndCloses) {
    TMainFrm& w = Open();
    ui.Dialogs.push_back([&](QDialog& d) {
        auto& dlg = dynamic_cast<TAboutDlg&>(d);
        EXPECT_EQ(dlg.windowTitle(), "Version Infomation");
        EXPECT_EQ(dlg.Image1->pixmap().size(), QSize(64, 64));
        EXPECT_EQ(dlg.Label6->text(), AppVersion().isEmpty() ? "4.0" : AppVersion());
        QStringList texts;
        for (const QLabel* label : dlg.findChildren<QLabel*>()) texts << label->text();
        EXPECT_TRUE(texts.contains("VORTEL"));
        EXPECT_TRUE(texts.contains("- Sculpted Prim / Mesh Maker -"));
        // The link leads to the program's own README, here the copy in the source folder the tests were built from;
        // a click opens it with the system.
        EXPECT_EQ(dlg.Folders, ReadmeFolders());
        const QString readme = ReadmeFind(dlg.Folders);
        QFile file(readme);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << readme.toStdString();
        EXPECT_EQ(file.readLine().trimmed(), "# VORTEL4");
        const QUrl link = QUrl::fromLocalFile(readme);
        EXPECT_TRUE(dlg.Label5->text().contains("href=\"" + link.toString(QUrl::FullyEncoded) + "\""));
        EXPECT_TRUE(dlg.Label5->text().contains(">Read the README</a>"));
        EXPECT_EQ(dlg.Label5->toolTip(), readme);
        const FakeOpener opener(0);
        Q_EMIT dlg.Label5->linkActivated(link.toString());
        FakeOpener::WaitForOpeners();
        EXPECT_EQ(opener.Calls(), QStringList{link.toString(QUrl::FullyEncoded)});
        EXPECT_TRUE(ui.Messages.isEmpty());
        dlg.show();
        Click(dlg, "OK");
        EXPECT_FALSE(dlg.isVisible());
        return dlg.result();
    });
    w.AHelpAboutExecute();
    EXPECT_TRUE(ui.Dialogs.empty());
}

// Where the desktop's opener starts but finds no program for the README (xdg-open ends with status 3), the link says
// which file it is, as where there is no opener at all (the platform reported success as soon as the opener started,
// and nothing showed). A click on the link leaves the keys with the dialog's OK: Enter then closes the dialog (it
// opened the README again).
TEST_F(Dialogs, TheReadmeLinkSaysWhereTheReadmeIsWhenTheOpenerFindsNoProgram) {
    TMainFrm& w = Open();
    ui.Dialogs.push_back([&](QDialog& d) {
        auto& dlg = dynamic_cast<TAboutDlg&>(d);
        const QString readme = ReadmeFind(dlg.Folders);
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        const FakeOpener opener(3);
        const QFontMetrics metrics(dlg.Label5->font());
        const QPoint onLink(dlg.Label5->contentsRect().left() + metrics.horizontalAdvance("Read") / 2,
                            dlg.Label5->height() / 2);
        QTest::mouseClick(dlg.Label5, Qt::LeftButton, Qt::NoModifier, onLink);
        FakeOpener::WaitForOpeners();
        EXPECT_EQ(opener.Calls().size(), 1);
        EXPECT_EQ(ui.Messages, QStringList{ReadmeNotShownText(readme)});
        QWidget* keys = QApplication::focusWidget();
        EXPECT_EQ(keys, dlg.findChild<QPushButton*>("OK"));
        QTest::keyClick(keys != nullptr ? keys : &dlg, Qt::Key_Return);
        FakeOpener::WaitForOpeners();
        EXPECT_EQ(opener.Calls().size(), 1) << "Enter opened the README again";
        EXPECT_FALSE(dlg.isVisible());
        return dlg.result();
    });
    w.AHelpAboutExecute();
    EXPECT_TRUE(ui.Dialogs.empty());
}

// The README is looked for beside the program, in the folder above it and in the source folder it was built from,
// so a program moved away from where it was built still finds the copy it took along. Where no program opens the
// README, a click says which file it is (it used to do nothing visible); where it is in none of those folders, a
// click names the places it was looked for.
TEST_F(Dialogs, TheReadmeLinkSaysWhereTheReadmeIsWhenItCannotOpenIt) {
    QTemporaryDir moved;
    ASSERT_TRUE(moved.isValid());
    const QDir root(moved.path());
    ASSERT_TRUE(root.mkpath("bin") && root.mkpath("src"));
    const QStringList folders{root.filePath("bin"), root.filePath(".."), root.filePath("src")};
    const QString readme = root.filePath("src/README.md");
    SaveBytes(readme, QByteArray("# VORTEL4\n"));
    EXPECT_EQ(ReadmeFind(folders), readme);
    SaveBytes(root.filePath("bin/README.md"), QByteArray("# VORTEL4\n"));
    EXPECT_EQ(ReadmeFind(folders), root.filePath("bin/README.md"));  // the copy beside the program comes first
    ASSERT_TRUE(QFile::remove(root.filePath("bin/README.md")));

    // The folders of this program, absolute and each once.
    QStringList own = ReadmeFolders();
    EXPECT_EQ(own.first(), QCoreApplication::applicationDirPath());
    EXPECT_EQ(own.last(), QDir::cleanPath(QStringLiteral(VORTEL_TESTS_DIR "/..")));
    EXPECT_EQ(own.removeDuplicates(), 0);
    for (const QString& folder : own) EXPECT_TRUE(QDir::isAbsolutePath(folder)) << folder.toStdString();

    TMainFrm& w = Open();
    TAboutDlg& dlg = *Probe(w).AboutDlg;
    dlg.Folders = folders;
    {
        const FakeOpener opener(0);
        dlg.Label5Click();
        FakeOpener::WaitForOpeners();
        EXPECT_EQ(opener.Calls(), QStringList{QUrl::fromLocalFile(readme).toString(QUrl::FullyEncoded)});
        EXPECT_TRUE(ui.Messages.isEmpty());
    }
    {
        const NoLinkOpener none;
        dlg.Label5Click();
        EXPECT_EQ(ui.Messages, QStringList{"The README could not be opened with a program of this system. "
                                           "It is the file \"" + readme + "\"."});
        EXPECT_TRUE(ui.Warnings.isEmpty());
    }
    ui.Messages.clear();
    ASSERT_TRUE(QFile::remove(readme));
    dlg.Label5Click();
    const QString nowhere = "The README was not found. It was looked for as \"" + root.filePath("bin/README.md") +
                            "\", \"" + root.filePath("../README.md") + "\" and \"" + readme + "\".";
    EXPECT_EQ(ui.Warnings, QStringList{nowhere});
    EXPECT_EQ(dlg.Label5->toolTip(), nowhere);
}
