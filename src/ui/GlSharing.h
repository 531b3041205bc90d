#pragma once

#include <QStringList>

namespace velmora {

// Browser views draw in OpenGL contexts that share their textures with the window's, through Qt's global
// share context. Qt would make that context in the application's constructor (Qt::AA_ShareOpenGLContexts),
// and on X11 that loads the GL driver and its compiler (Mesa, LLVM: some 60 MB) at start-up; it is made here
// instead, with the first browser view. True when the platform gave a working context; without one (the
// offscreen platform) the engine draws in software, as it does when Qt fails to make it.
bool shareOpenGlContexts();

// The GL driver libraries mapped into the process (0: this one): Mesa's GLX and EGL vendors, DRI drivers,
// LLVM. The dispatch libraries Qt links (libGLX, libEGL, libOpenGL) load no driver and are not named.
QStringList mappedGlDrivers(qint64 pid = 0);

} // namespace velmora
