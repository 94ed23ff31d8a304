#pragma once

// Everything that waits for the user goes through one interface: message boxes, questions and the open and save
// panels. The program uses the shell's; tests install scripted answers, so nothing ever blocks there. It speaks no
// window: the shell chooses the window a box or panel belongs to (and adds its own dialogs, app/ui_services.h).
// UI thread only.

#include <functional>

#include <QString>

namespace vortel {

// SaveDiscardCancel shows Save, Discard and Cancel, answered as Yes, No and Cancel.
enum class TMsgButtons { Ok, OkCancel, YesNo, YesNoCancel, SaveDiscardCancel };
enum class TMsgResult { Ok, Cancel, Yes, No };
// A message informs, or warns (the box shows the warning sign); a question asks (the box shows the question mark), or
// warns of what the answer does (the warning sign: replacing a file).
enum class TMsgKind { Information, Warning };

// An open or save panel. Filter is a list of descriptions and patterns separated by '|'
// ("TGA File|*.tga|PNG File|*.png"; several patterns of one entry are separated by ';'); FilterIndex is 1-based.
struct TFilePanel {
    QString Title;
    QString Folder;
    QString FileName;        // in: the proposed name; out: the chosen file's full path
    QString Filter;
    int FilterIndex = 1;     // in: the entry shown first; out: the entry chosen
    bool AskOverwrite = true;  // save panel: ask before a file that exists is replaced
    // Save panel, while AskOverwrite: the program's own look at a file chosen (there or not) with the entry of the
    // filter chosen (1-based), in place of the panel's question: true takes it, false shows the panel again at that
    // name, and a VortelError refuses it with a message (the panel opens again). Unset: a file chosen that exists is
    // checked (CheckReplaceable) and asked about.
    std::function<bool(const QString& chosen, int filterIndex)> Confirm;
};

class UiServices {
public:
    virtual ~UiServices() = default;

    // A modal message box with an OK button. Texts write a line break as a carriage return (with or without a line
    // feed), as do the questions'.
    virtual void Message(const QString& text, TMsgKind kind = TMsgKind::Information) = 0;
    // A modal question; returns the button pressed (closing the box counts as Cancel, or No without Cancel).
    virtual TMsgResult Question(const QString& text, TMsgButtons buttons, TMsgResult defaultButton,
                                TMsgKind kind = TMsgKind::Information) = 0;
    // The open or save panel; true when the user chose a file (panel.FileName and panel.FilterIndex are set).
    virtual bool OpenPanel(TFilePanel& panel) = 0;
    virtual bool SavePanel(TFilePanel& panel) = 0;
};

// The services in use: those a test installed, else the shell's (registered by the application at start-up).
// Without either, Ui() throws VortelError: nothing may wait for a user that is not there.
UiServices& Ui();
// Registers the shell's own services (not owned).
void SetPlatformUi(UiServices* services);
// Installs services (not owned); nullptr goes back to the platform's.
void SetUi(UiServices* services);

// A message's text as a box shows it: every carriage return, alone or before a line feed, becomes one line feed
// (a box shows a lone carriage return as nothing).
QString MessageLines(const QString& text);

// Turns a '|'-separated filter into the platform's filter list ("TGA File (*.tga)"), one entry per pair.
QStringList FilePanelFilters(const QString& filter);

}  // namespace vortel
