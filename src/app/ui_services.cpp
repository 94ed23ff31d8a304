#include "app/ui_services.h"

#include <memory>
#include <utility>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>

#include "app/main_window.h"
#include "platform/errors.h"
#include "platform/file_names.h"

namespace vortel {

namespace {

// A box or panel belongs to the dialog the user is in, else to the main window.
QWidget* ParentWindow() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (MainFrm != nullptr) return MainFrm;
    return QApplication::activeWindow();
}

QMessageBox::StandardButton ToButton(TMsgResult r) {
    switch (r) {
    case TMsgResult::Ok: return QMessageBox::Ok;
    case TMsgResult::Cancel: return QMessageBox::Cancel;
    case TMsgResult::Yes: return QMessageBox::Yes;
    case TMsgResult::No: return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

class PlatformUi : public ShellUiServices {
public:
    void Message(const QString& text, TMsgKind kind = TMsgKind::Information) override {
        const std::unique_ptr<QMessageBox> box =
            NewBox(kind == TMsgKind::Warning ? QMessageBox::Warning : QMessageBox::NoIcon, text, QMessageBox::Ok);
        box->exec();
    }

    TMsgResult Question(const QString& text, TMsgButtons buttons, TMsgResult defaultButton,
                        TMsgKind kind = TMsgKind::Information) override {
        QMessageBox::StandardButtons set;
        switch (buttons) {
        case TMsgButtons::Ok: set = QMessageBox::Ok; break;
        case TMsgButtons::OkCancel: set = QMessageBox::Ok | QMessageBox::Cancel; break;
        case TMsgButtons::YesNo: set = QMessageBox::Yes | QMessageBox::No; break;
        case TMsgButtons::YesNoCancel: set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
        case TMsgButtons::SaveDiscardCancel:
            set = QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
            break;
        }
        const std::unique_ptr<QMessageBox> box =
            NewBox(kind == TMsgKind::Warning ? QMessageBox::Warning : QMessageBox::Question, text, set);
        const bool save = buttons == TMsgButtons::SaveDiscardCancel;
        QMessageBox::StandardButton preset = ToButton(defaultButton);
        if (save && preset == QMessageBox::Yes) preset = QMessageBox::Save;
        if (save && preset == QMessageBox::No) preset = QMessageBox::Discard;
        box->setDefaultButton(preset);
        switch (box->exec()) {
        case QMessageBox::Ok: return TMsgResult::Ok;
        case QMessageBox::Yes:
        case QMessageBox::Save: return TMsgResult::Yes;
        case QMessageBox::No:
        case QMessageBox::Discard: return TMsgResult::No;
        default: return buttons == TMsgButtons::YesNo ? TMsgResult::No : TMsgResult::Cancel;
        }
    }

    bool OpenPanel(TFilePanel& panel) override { return Run(panel, QFileDialog::AcceptOpen); }
    bool SavePanel(TFilePanel& panel) override { return Run(panel, QFileDialog::AcceptSave); }

    int Modal(QDialog& dialog) override { return dialog.exec(); }

private:
    // Plain text, so that a name or an error that looks like markup shows as it is and its lines stay lines.
    static std::unique_ptr<QMessageBox> NewBox(QMessageBox::Icon icon, const QString& text,
                                               QMessageBox::StandardButtons buttons) {
        auto box = std::make_unique<QMessageBox>(icon, QStringLiteral("VORTEL4"), MessageLines(text), buttons,
                                                 ParentWindow());
        box->setTextFormat(Qt::PlainText);
        return box;
    }

    // The panel's labels name its lists ("Look in", "Files of type") to a screen reader, as its name label does its
    // name field.
    static void LabelPanelLists(QFileDialog& dialog) {
        const std::pair<const char*, const char*> pairs[] = {{"lookInLabel", "lookInCombo"},
                                                             {"fileTypeLabel", "fileTypeCombo"}};
        for (const auto& [label, list] : pairs) {
            auto* text = dialog.findChild<QLabel*>(QLatin1String(label));
            auto* box = dialog.findChild<QComboBox*>(QLatin1String(list));
            if (text != nullptr && box != nullptr && text->buddy() == nullptr) text->setBuddy(box);
        }
    }

    bool Run(TFilePanel& panel, QFileDialog::AcceptMode mode) {
        const bool save = mode == QFileDialog::AcceptSave;
        QString folder = panel.Folder, fileName = panel.FileName;
        int filterIndex = panel.FilterIndex;
        for (;;) {
            QFileDialog dialog(ParentWindow(), panel.Title, folder);
            dialog.setAcceptMode(mode);
            dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
            // The save panel's question is asked below, so that a file that cannot be replaced is refused first.
            if (save) dialog.setOption(QFileDialog::DontConfirmOverwrite);
            const QStringList filters = FilePanelFilters(panel.Filter);
            if (!filters.isEmpty()) {
                dialog.setNameFilters(filters);
                const int index = filterIndex >= 1 && filterIndex <= filters.size() ? filterIndex : 1;
                dialog.selectNameFilter(filters[index - 1]);
            }
            if (!fileName.isEmpty()) dialog.selectFile(fileName);
            LabelPanelLists(dialog);
            if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
            const QString chosen = dialog.selectedFiles().constFirst();
            const int filter = filters.indexOf(dialog.selectedNameFilter());
            if (filter >= 0) filterIndex = filter + 1;
            if (save && panel.AskOverwrite && !ReplaceAgreed(panel, chosen, filterIndex)) {
                // Back to the panel, at the name chosen, as after the panel's own question.
                folder = QFileInfo(chosen).absolutePath();
                fileName = QFileInfo(chosen).fileName();
                continue;
            }
            panel.FileName = chosen;
            panel.FilterIndex = filterIndex;
            return true;
        }
    }

    // The save panel's question about a file chosen that exists: true to go on. A file that may not be replaced is
    // refused with the message every save gives, and no question is asked.
    bool ReplaceAgreed(const TFilePanel& panel, const QString& chosen, int filterIndex) {
        const QFileInfo info(chosen);
        if (info.isDir()) return true;  // a folder chosen is opened by the panel itself
        if (!panel.Confirm && !info.exists()) return true;
        try {
            if (panel.Confirm) return panel.Confirm(chosen, filterIndex);
            CheckReplaceable(chosen, SaveTarget(chosen));
        } catch (const VortelError& e) {
            Message(QString::fromUtf8(e.what()), TMsgKind::Warning);
            return false;
        }
        return Question(info.fileName() + QStringLiteral(" already exists.\r\nDo you want to replace it?"),
                        TMsgButtons::YesNo, TMsgResult::No, TMsgKind::Warning) == TMsgResult::Yes;
    }
};

PlatformUi& Platform() {
    static PlatformUi ui;
    return ui;
}

}  // namespace

void InstallPlatformUi() { SetPlatformUi(&Platform()); }

ShellUiServices& ShellUi() {
    auto* shell = dynamic_cast<ShellUiServices*>(&Ui());
    if (shell == nullptr) throw VortelError("No user interface is available to show a dialog.");
    return *shell;
}

}  // namespace vortel
