/*
 * Reads the China map template beside the program as UTF-8; when the file is absent the text is
 * empty.
 */
#include "quickreport/ChinaMapTemplate.h"

#include "support/Files.h"
#include "support/Paths.h"

#include <QFile>

namespace velmora {

QString readChinaMapTemplate() {
    const QString path = inBaseDir(FileNames::ChinaMapTemplate);
    QString text;
    if (QFile::exists(path))
        ReadUtf8Text(path, text);
    return text;
}

} // namespace velmora
