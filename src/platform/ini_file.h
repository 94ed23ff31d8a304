#pragma once

#include <optional>

#include <QString>
#include <QStringList>

namespace vortel {

// An INI file held in memory as its lines: "[Section]" headers, "key=value" lines, and anything else (comments,
// blank lines, unknown keys) kept in place. Sections and keys match without regard to case; a new key is written
// as the caller spells it. Only the lines a write touches change, so a saved file keeps its order.
class IniFile {
public:
    IniFile() = default;
    explicit IniFile(QStringList lines) : lines_(std::move(lines)) {}

    // Reads the file; a missing file gives an empty INI. Throws VortelError when the file exists but cannot be read
    // or is larger than 16 MB.
    static IniFile Load(const QString& path);
    // Writes every line in one piece through a temporary file. Throws VortelError; an earlier file stays intact.
    void Save(const QString& path) const;

    const QStringList& Lines() const { return lines_; }

    // The value of the first matching key (blanks around it removed), or nothing when there is no such key.
    std::optional<QString> Value(const QString& section, const QString& key) const;
    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    // Replaces the value of an existing key in its line; a new key goes after the last key of its section, a new
    // section at the end of the file. Line breaks in the value are written as blanks (one line per key).
    void WriteString(const QString& section, const QString& key, const QString& value);

private:
    QStringList lines_;
};

}  // namespace vortel
