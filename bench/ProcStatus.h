#pragma once
// A figure of this process's /proc/self/status, in kB ("VmRSS", "VmHWM"); -1 when it cannot be read.
#include <QFile>
#include <QRegularExpression>
#include <QString>

inline long statusKilobytes(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpressionMatch m = QRegularExpression(QString::fromLatin1(field) + QStringLiteral(":\\s+(\\d+)"))
                                          .match(QString::fromLatin1(status.readAll()));
    return m.hasMatch() ? m.captured(1).toLong() : -1;
}
