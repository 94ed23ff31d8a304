#include "platform/ini_file.h"

#include <QFileInfo>

#include "platform/textfile.h"

namespace vortel {

namespace {

// The section name of a header line ("[Name]"), or nothing.
std::optional<QString> SectionOf(const QString& line) {
    const QString t = line.trimmed();
    if (t.size() >= 2 && t.front() == u'[' && t.back() == u']') return t.mid(1, t.size() - 2).trimmed();
    return std::nullopt;
}

// The position of the '=' of a key line, or -1 for comments and other lines.
qsizetype EqualsOf(const QString& line) {
    const QString t = line.trimmed();
    if (t.isEmpty() || t.front() == u';' || t.front() == u'#' || t.front() == u'[') return -1;
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0 || line.left(eq).trimmed().isEmpty()) return -1;
    return eq;
}

bool Same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

IniFile IniFile::Load(const QString& path) {
    if (!QFileInfo::exists(path)) return IniFile();
    // A settings file is a few kilobytes; a huge one is not read into memory.
    constexpr qint64 kMaxBytes = qint64(16) << 20;
    return IniFile(SplitTextLines(ReadFileBytes(path, kMaxBytes)));
}

void IniFile::Save(const QString& path) const { SaveLines(path, lines_); }

std::optional<QString> IniFile::Value(const QString& section, const QString& key) const {
    bool inSection = false;
    for (const QString& line : lines_) {
        if (auto name = SectionOf(line)) {
            inSection = Same(*name, section);
            continue;
        }
        if (!inSection) continue;
        const qsizetype eq = EqualsOf(line);
        if (eq >= 0 && Same(line.left(eq).trimmed(), key)) return line.mid(eq + 1).trimmed();
    }
    return std::nullopt;
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
    return Value(section, key).value_or(defaultValue);
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    QString oneLine = value;
    oneLine.replace(u'\r', u' ').replace(u'\n', u' ');

    bool inSection = false;
    bool inFirstBlock = false;  // a section named twice takes new keys in its first block
    qsizetype insertAt = -1;
    for (qsizetype n = 0; n < lines_.size(); ++n) {
        const QString& line = lines_[n];
        if (auto name = SectionOf(line)) {
            inSection = Same(*name, section);
            inFirstBlock = inSection && insertAt < 0;
            if (inFirstBlock) insertAt = n + 1;
            continue;
        }
        if (!inSection) continue;
        const qsizetype eq = EqualsOf(line);
        if (eq < 0) continue;
        if (Same(line.left(eq).trimmed(), key)) {
            // Keep the key as the file spells it and the blanks after '='.
            qsizetype valueStart = eq + 1;
            while (valueStart < line.size() && line[valueStart].isSpace()) ++valueStart;
            lines_[n] = line.left(valueStart) + oneLine;
            return;
        }
        if (inFirstBlock) insertAt = n + 1;
    }
    if (insertAt >= 0) {
        lines_.insert(insertAt, key + u'=' + oneLine);
        return;
    }
    if (!lines_.isEmpty() && !lines_.back().trimmed().isEmpty()) lines_.append(QString());
    lines_.append(u'[' + section + u']');
    lines_.append(key + u'=' + oneLine);
}

}  // namespace vortel
