#pragma once

// Figures of this process from /proc/self/status, for the memory benchmarks and the editor memory tool.

#include <QByteArray>
#include <QFile>
#include <QList>

// A field of /proc/self/status ("VmRSS:", "VmHWM:") in MB; -1 when it cannot be read.
inline double StatusMB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024;
    return -1;
}

// Sets the peak resident size (VmHWM) back to the present one, so that the next peak is that of what runs after;
// false where the kernel does not let it.
inline bool ResetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && clear.write("5") == 1;
}
