#include "ui/GlSharing.h"

#include <QCoreApplication>
#include <QFile>
#include <QOpenGLContext>
#include <QRegularExpression>

// QtGui's own setter of the global share context, the one its constructor calls: exported, but declared
// only in a private header. Qt has no public way to make the context after the application exists;
// test_gl_sharing fails when this stops working.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace velmora {

namespace {
void deleteShareContext() {
    delete QOpenGLContext::globalShareContext();
    qt_gl_set_global_share_context(nullptr);
}

// Qt warns that the attribute comes after the application: it does on purpose, with the context it stands for.
QtMessageHandler earlierHandler = nullptr;
void dropLateAttributeWarning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.contains(QStringLiteral("AA_ShareOpenGLContexts must be set before")))
        return;
    earlierHandler(type, context, message);
}
} // namespace

bool shareOpenGlContexts() {
    if (const QOpenGLContext* shared = QOpenGLContext::globalShareContext())
        return shared->isValid();
    // The engine and QQuickWidget ask for the attribute as well as for the context.
    earlierHandler = qInstallMessageHandler(dropLateAttributeWarning);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qInstallMessageHandler(earlierHandler);
    auto* context = new QOpenGLContext;
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context); // set even when it failed, as Qt does: the engine checks isValid()
    // Before the platform integration goes: QGuiApplication runs the post routines first thing.
    qAddPostRoutine(deleteShareContext);
    return context->isValid();
}

QStringList mappedGlDrivers(qint64 pid) {
    QStringList drivers;
    QFile maps(pid ? QStringLiteral("/proc/%1/maps").arg(pid) : QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return drivers;
    static const QRegularExpression driver(
        QStringLiteral("/(libGLX_mesa|libEGL_mesa|libLLVM[-.\\w]*|libgallium[-.\\w]*|\\w+_dri)\\.so"));
    for (auto m = driver.globalMatch(QString::fromLatin1(maps.readAll())); m.hasNext();) {
        const QString name = m.next().captured(1);
        if (!drivers.contains(name))
            drivers.append(name);
    }
    return drivers;
}

} // namespace velmora
