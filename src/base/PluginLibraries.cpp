#include "base/PluginLibraries.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QLibrary>
#include <QMutex>
#include <QStringList>
#include <cstdio>

namespace velmora {

namespace {
struct Lookups {
    QMutex mutex;
    QString testFolder;
    QHash<QByteArray, QFunctionPointer> found; // by "name/entry"; nullptr for one that is missing
};
Lookups& lookups() {
    static Lookups state;
    return state;
}

QFunctionPointer lookUp(const char* name, const char* entry, const QString& testFolder) {
    const QString file = QStringLiteral("lib%1.so").arg(QLatin1StringView(name));
    // Beside the program in a build tree; <prefix>/lib/.../velmora for one installed in <prefix>/bin.
    const QString program = QCoreApplication::applicationDirPath();
    QStringList folders{program, QDir::cleanPath(program + QStringLiteral("/" VELMORA_PLUGINS_FROM_PROGRAM))};
    if (!testFolder.isEmpty())
        folders.prepend(testFolder);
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
} // namespace

QFunctionPointer pluginEntry(const char* name, const char* entry) {
    Lookups& state = lookups();
    const QMutexLocker lock(&state.mutex);
    const QByteArray key = QByteArray(name) + '/' + entry;
    const auto known = state.found.constFind(key);
    if (known != state.found.cend())
        return *known;
    const QFunctionPointer function = lookUp(name, entry, state.testFolder);
    state.found.insert(key, function);
    return function;
}

void setPluginFolderForTests(const QString& folder) {
    Lookups& state = lookups();
    const QMutexLocker lock(&state.mutex);
    if (state.testFolder != folder)
        state.found.clear();
    state.testFolder = folder;
}

} // namespace velmora
