#pragma once
// The proportional set size (PSS) of this process and all its descendants, in kB: the memory a browser
// engine's zygote, renderer and GPU processes add, each shared page split among the processes that map it.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

inline QStringList childProcesses(const QString& pid) {
    QStringList children;
    for (const QString& task : QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile list(QStringLiteral("/proc/%1/task/%2/children").arg(pid, task));
        if (list.open(QIODevice::ReadOnly))
            children += QString::fromLatin1(list.readAll()).split(u' ', Qt::SkipEmptyParts);
    }
    return children;
}

inline long treePssKilobytes(const QString& pid = QStringLiteral("self")) {
    static const QRegularExpression pss(QStringLiteral("\\nPss:\\s+(\\d+)"));
    long total = 0;
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (rollup.open(QIODevice::ReadOnly))
        total += pss.match(QString::fromLatin1(rollup.readAll())).captured(1).toLong();
    for (const QString& child : childProcesses(pid))
        total += treePssKilobytes(child);
    return total;
}
