#include "fileio/output_names.h"

#include <algorithm>

#include <QFileInfo>

#include "engine/settings_values.h"
#include "imaging/bitmapex.h"
#include "platform/file_set.h"
#include "platform/numbers.h"
#include "platform/ui_services.h"

namespace vortel {

QString FileNameNewMsg;

namespace {

bool FileExists(const QString& name) { return QFileInfo(name).exists(); }  // follows links

// The number of a name ending in "_" and three digits, when it is above 0; else 0.
int TrailingNumber(const QString& base) {
    if (base.size() <= 4 || base[base.size() - 4] != u'_') return 0;
    int value = 0;
    for (qsizetype k = base.size() - 3; k < base.size(); ++k) {
        if (!base[k].isDigit() || base[k].unicode() > '9') return 0;
        value = value * 10 + (base[k].unicode() - '0');
    }
    return value;
}

}  // namespace

bool OverWriteDlg(const QString& FileName) { return OverWriteFilesDlg({FileName}); }

void OverWriteCheck(const QStringList& FileNames, const QString& Chosen) {
    QStringList names = FileNames;
    if (!Chosen.isEmpty()) {
        // The chosen name's folder first, so that a folder that takes no file is told under that name; a name the save
        // does not write is looked at no further (a link there, a folder or a pipe of that name stop nothing).
        const bool written = names.removeAll(Chosen) > 0;
        CheckCreatable(Chosen, written ? SaveTarget(Chosen) : Chosen);
        if (written) names.prepend(Chosen);
    }
    CheckNameLengths(FileNames, Chosen);
    for (const QString& name : names) {
        const QString target = SaveTarget(name);
        if (FileOverWrite)
            CheckReplaceable(name, target);
        else
            CheckCreatable(name, target);
    }
}

bool OverWriteFilesDlg(const QStringList& FileNames, const QString& Chosen) {
    OverWriteCheck(FileNames, Chosen);
    if (!FileOverWrite) return true;
    QStringList present;
    for (const QString& name : FileNames)
        if (FileExists(name)) {
            if (name == Chosen)
                present.prepend(QFileInfo(name).fileName());
            else
                present << QFileInfo(name).fileName();
        }
    if (present.isEmpty()) return true;
    const qsizetype more = present.size() - 1;
    const QString text =
        more == 0 ? present.front() + " already exists.\r\nDo you want to replace it?"
                  : QStringLiteral("%1 and %2 more %3 already exist.\r\n%4\r\nDo you want to replace them?")
                        .arg(present.front())
                        .arg(more)
                        .arg(more == 1 ? QStringLiteral("file") : QStringLiteral("files"), present.join(", "));
    return Ui().Question(text, TMsgButtons::YesNo, TMsgResult::No, TMsgKind::Warning) == TMsgResult::Yes;
}

QString FileNameAdd(const QString& FileName, const QString& Suffix, const QString& Ext) {
    const QString base = FileNameStripExt(FileName);
    const QString S = base + Ext;
    const QString T = Suffix + Ext;
    // Whether S ends in T, not whether T is first found at its end: an earlier T (in a folder named "x-tx", or in
    // "m-tx-tx") would otherwise add it a second time. The result is built from the base rather than by stripping S
    // again, which with an empty Ext would cut at a dot inside the name.
    return S.endsWith(T) ? S : base + T;
}

QString FileNameExtFor(const QString& FileName, const QString& Ext) {
    const QString own = FileNameExtOf(FileName);
    return own.compare(Ext, Qt::CaseInsensitive) == 0 ? own : Ext;
}

QString FileNameWithExt(const QString& FileName, const QString& Ext) {
    return FileNameStripExt(FileName) + FileNameExtFor(FileName, Ext);
}

QString FileNameNew(const QString& FileName, const QString& Ext) {
    return FileNameNewBase(FileNameStripExt(FileName), FileNameExtFor(FileName, Ext));
}

QString FileNameNewBase(const QString& Base, const QString& Ext) {
    const QString name = FileNamesNew(Base, {Ext}).front();
    if (name != Base + Ext) FileNameRenamed(name);
    return name;
}

QStringList FileNamesNew(const QString& Base, const QStringList& Endings) {
    const auto namesOf = [&Endings](const QString& base) {
        QStringList names;
        for (const QString& ending : Endings) names << base + ending;
        return names;
    };
    const auto anyPresent = [](const QStringList& names) {
        return std::any_of(names.begin(), names.end(), [](const QString& n) { return FileExists(n); });
    };
    QString base = Base;
    QStringList names = namesOf(base);
    if (FileOverWrite) return names;
    int64_t counter = TrailingNumber(base);
    if (counter > 0 && anyPresent(names)) base.chop(4);
    while (anyPresent(names)) {
        ++counter;
        names = namesOf(base + "_" + QString::fromStdString(FormatIntPadded(counter, 3)));
    }
    return names;
}

QStringList FileNamesNewEach(const QStringList& Names) {
    QStringList names;
    for (const QString& name : Names) names << FileNamesNew(FileNameStripExt(name), {FileNameExtOf(name)}).front();
    return names;
}

void FileNameRenamed(const QString& FileName) {
    if (!FileNameNewMsg.isEmpty()) FileNameNewMsg += "\r\n";
    FileNameNewMsg += "File name was renamed to \"" + QFileInfo(FileName).fileName() + "\".";
}

void FileNameNewClear() {
    FileNameNewMsg.clear();
    TakeSaveNotes();
}

void FileNameNewDlg() {
    QStringList lines;
    if (!FileNameNewMsg.isEmpty()) lines << FileNameNewMsg;
    lines += TakeSaveNotes();
    FileNameNewMsg.clear();
    if (!lines.isEmpty()) Ui().Message(lines.join("\r\n"), TMsgKind::Warning);
}

namespace {

bool IsPng(const QString& FileName) { return FileNameExtOf(FileName).toUpper() == ".PNG"; }

}  // namespace

QString BitmapFileName(const QString& FileName) {
    return FileNameWithExt(FileName, IsPng(FileName) ? QStringLiteral(".png") : QStringLiteral(".tga"));
}

void BitmapToFile(QString& FileName, const Bitmap& Picture, bool WithAlpha, FileSet* set) {
    const bool png = IsPng(FileName);
    TFMXBitmapEx file;
    file.Assign(Picture);
    file.hasAlpha = WithAlpha;
    if (png) {
        FileName = FileNameNew(FileName, ".png");
    } else {
        // Sculpt maps and textures are stored as 32-bit TGA files with alpha, whatever the caller asked.
        file.Author = QStringLiteral("TESKA PROJECT Ver.3.0");
        file.hasAlpha = true;
        FileName = FileNameNew(FileName, ".tga");
    }
    WriteThrough(set, FileName, [&file](const QString& name) { file.SaveToFileEx(name); });
}

int BitmapFromFile(const QString& FileName, Bitmap& Picture, PictureRefusal* refusal) {
    try {
        TFMXBitmapEx file;
        file.LoadFromFileEx(FileName, 0);
        Picture.Assign(file);
        return file.Author == QStringLiteral("TESKA PROJECT") ? 1 : 0;
    } catch (const PictureRefused& e) {
        if (refusal != nullptr) *refusal = e.Refusal();
    } catch (const std::exception&) {
        if (refusal != nullptr) *refusal = PictureRefusal();
    }
    return -1;
}

}  // namespace vortel
