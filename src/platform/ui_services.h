#pragma once

// Everything that waits for the user goes through one interface: message boxes, questions, the open and save panels
// and modal dialogs. The program uses the platform's; tests install scripted answers, so nothing ever blocks there.
// UI thread only.

#include <QString>

class QDialog;
class QWidget;

// SaveDiscardCancel shows Save, Discard and Cancel, answered as Yes, No and Cancel.
enum class TMsgButtons { Ok, OkCancel, YesNo, YesNoCancel, SaveDiscardCancel };
enum class TMsgResult { Ok, Cancel, Yes, No };

// An open or save panel. Filter is a list of descriptions and patterns separated by '|'
// ("TGA File|*.tga|PNG File|*.png"; several patterns of one entry are separated by ';'); FilterIndex is 1-based.
struct TFilePanel {
    QString Title;
    QString Folder;
    QString FileName;        // in: the proposed name; out: the chosen file's full path
    QString Filter;
    int FilterIndex = 1;     // in: the entry shown first; out: the entry chosen
    bool AskOverwrite = true;  // save panel: ask before a file that exists is replaced
};

class UiServices {
public:
    virtual ~UiServices() = default;

    // A modal message box with an OK button.
    virtual void Message(QWidget* parent, const QString& text) = 0;
    // A modal question; returns the button pressed (closing the box counts as Cancel, or No without Cancel).
    virtual TMsgResult Question(QWidget* parent, const QString& text, TMsgButtons buttons, TMsgResult defaultButton) = 0;
    // The open or save panel; true when the user chose a file (panel.FileName and panel.FilterIndex are set).
    virtual bool OpenPanel(QWidget* parent, TFilePanel& panel) = 0;
    virtual bool SavePanel(QWidget* parent, TFilePanel& panel) = 0;
    // Shows a dialog modally; returns its result code (QDialog::Accepted is 1).
    virtual int Modal(QDialog& dialog) = 0;
};

// The services in use: those a test installed, else the platform's (registered by the application at start-up).
// Without either, Ui() throws VortelError: nothing may wait for a user that is not there.
UiServices& Ui();
// Registers the platform's own services (not owned).
void SetPlatformUi(UiServices* services);
// Installs services (not owned); nullptr goes back to the platform's.
void SetUi(UiServices* services);

// Turns a '|'-separated filter into the platform's filter list ("TGA File (*.tga)"), one entry per pair.
QStringList FilePanelFilters(const QString& filter);
