/*
 * Holds the test-installed and the shell-registered UiServices pointers and resolves which one
 * Ui() hands out, beside two text helpers for boxes and panels.
 */
#include "platform/ui_services.h"

#include <QStringList>

#include "platform/errors.h"

namespace vortel {

namespace {

UiServices* installed = nullptr;
UiServices* platformUi = nullptr;

}  // namespace

UiServices& Ui() {
    // An installed set wins over the platform's; neither set throws.
    if (installed != nullptr) return *installed;
    if (platformUi != nullptr) return *platformUi;
    throw VortelError("No user interface is available to ask.");
}

void SetUi(UiServices* services) { installed = services; }

void SetPlatformUi(UiServices* services) { platformUi = services; }

QString MessageLines(const QString& text) {
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Runs after the CR LF replacement, so each pair becomes one line feed, not two.
    lines.replace(u'\r', u'\n');
    return lines;
}

QStringList FilePanelFilters(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList result;
    // Steps through description and pattern pairs; a last description without patterns is dropped.
    // "TGA File|*.tga;*.tpic" gives "TGA File (*.tga *.tpic)".
    for (qsizetype k = 0; k + 1 < parts.size(); k += 2) {
        QString patterns = parts[k + 1];
        patterns.replace(u';', u' ');
        result << parts[k] + QStringLiteral(" (") + patterns.trimmed() + u')';
    }
    return result;
}

}  // namespace vortel
