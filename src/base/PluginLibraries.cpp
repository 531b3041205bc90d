#include "base/PluginLibraries.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QStringList>
#include <cstdio>

namespace velmora {

namespace {
QString& testFolder() {
    static QString folder;
    return folder;
}
} // namespace

QFunctionPointer pluginEntry(const char* name, const char* entry) {
    const QString file = QStringLiteral("lib%1.so").arg(QLatin1StringView(name));
    QStringList folders{QCoreApplication::applicationDirPath(), QStringLiteral(VELMORA_INSTALL_DIR)};
    if (!testFolder().isEmpty())
        folders.prepend(testFolder());
    QString errors;
    for (const QString& folder : folders) {
        QLibrary library(folder + u'/' + file);
        if (QFunctionPointer function = library.resolve(entry)) // stays loaded for the rest of the run
            return function;
        errors += u' ' + library.errorString() + u';';
    }
    std::fprintf(stderr, "Velmora: %s not found:%s\n", qPrintable(file), qPrintable(errors));
    return nullptr;
}

void setPluginFolderForTests(const QString& folder) {
    testFolder() = folder;
}

} // namespace velmora
