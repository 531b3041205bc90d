#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace velmora {

// Every file the program writes lies below baseDir; what it only reads (Plugins/, Sound/) lies below the data
// folder. Paths use '/' and always end folders with one trailing '/'.

// The program's folder. Tests point it at a folder of their own before the main window is made.
QString programFolder();
void setProgramFolderForTests(const QString& folder);
// Tests decide whether the program's folder counts as writable; std::nullopt asks the file system again.
void setProgramFolderWritableForTests(std::optional<bool> writable);

// The read-only data (Plugins/, Sound/), found from the program's own location: <prefix>/share/velmora for
// a program installed in <prefix>/bin, else beside the program (a build tree, an unpacked folder).
QString dataFolder();

// The folder for everything the program writes, which becomes baseDir: the program's folder when this user
// can write it and the program is not installed (a build tree, an unpacked folder), else the user's data
// folder (~/.local/share/Velmora), as for an installed program whose folder belongs to the system.
QString workingFolder();

// Creates the working folder and returns it. It holds only what the program writes: the links to installed
// data that former versions made there are removed, so that no link outlives the package.
QString prepareWorkingFolder();
void removeFormerDataLinks(const QString& folder);

// The folders whose hosts.ini is read, in order: a later one overrides an earlier one, key by key.
QStringList hostSettingsFolders();

QString baseDir();
void setBaseDir(const QString& folder); // adds the trailing separator; an empty text clears it
QString tempDir();
QString stationArchiveDir(int channel, const QDate& day);

// Day folder name: the date as yyyyMMdd, whatever the locale, so that no two days share a folder.
QString archiveDayKey(const QDate& day);

// The whole query of every map and quick-report request: yyyyMMddhhmmss.
QString timeStamp14(const QDateTime& when);

// Names of the files the program keeps in its working folder and in its data folder. On a case-sensitive file
// system each is written in this one form only.
namespace FileNames {
inline constexpr char16_t TempFolder[] = u"temp";
inline constexpr char16_t Station1Map[] = u"temp.gif";
inline constexpr char16_t Station2Map[] = u"temp_Usa.gif";
inline constexpr char16_t Station3Map[] = u"temp_Europe.jpg";
inline constexpr char16_t BigMap[] = u"temp_Big.gif";
inline constexpr char16_t QuickReportPage[] = u"temp.htm";
inline constexpr char16_t DiCiChart[] = u"DiCi.png";
inline constexpr char16_t HeiZiChart[] = u"HeiZi.png";
inline constexpr char16_t FuSheChart[] = u"FuShe.png";
inline constexpr char16_t ChinaMapTemplate[] = u"Plugins/ChinaEarthquakeMap/MB.htm";
inline constexpr char16_t ChinaMapPage[] = u"Plugins/ChinaEarthquakeMap/ChinaEarthquakeMap.htm";
inline constexpr char16_t WeatherQueryPage[] = u"Plugins/weather/中国天气查询/Index.htm";
inline constexpr char16_t CloudPicturePage[] = u"Plugins/weather/中国卫星云图/Index.htm";
inline constexpr char16_t AlarmTone[] = u"Sound/BaoJing.WAV";
inline constexpr char16_t Voice1[] = u"Sound/YuYin_1.wav";
inline constexpr char16_t Voice2[] = u"Sound/YuYin_2.wav";
inline constexpr char16_t Voice3[] = u"Sound/YuYin_3.wav";
inline constexpr char16_t QuickReportTone[] = u"Sound/YuYin_BaoJing.wav";
inline constexpr char16_t QuickReportVoice[] = u"Sound/YuYin_Info.wav";
inline constexpr char16_t Screenshot[] = u"Screenshots1.jpg";
inline constexpr char16_t GifMask[] = u"*.gif";
inline constexpr char16_t JpgMask[] = u"*.jpg";
} // namespace FileNames

// baseDir() + name, for a name of FileNames or any relative path.
QString inBaseDir(const char16_t* relative);
// dataFolder() + name, for what the program only reads: sounds, page templates, the weather pages.
QString inDataDir(const char16_t* relative);
QString inTempDir(const char16_t* name);

} // namespace velmora
