// The shipped China map page: who owns the places that maps of China must show as China, and the
// South China Sea inset. Reads the SVG that the page draws, in its documented projection.
#include <QPolygonF>
#include <QRectF>
#include <QRegularExpression>
#include <QtTest>

namespace {
using Rings = QList<QPolygonF>;

// The page's projection: x = (lon - 70) * 800 / 70, y = (55 - lat) * 14.
QPointF project(double lon, double lat) {
    return {(lon - 70.0) * 800.0 / 70.0, (55.0 - lat) * 14.0};
}
QPointF lonLat(QPointF p) {
    return {70.0 + p.x() * 70.0 / 800.0, 55.0 - p.y() / 14.0};
}

// The shipped template without its comments (they name the elements too).
QString shippedPage() {
    QFile file(QFINDTESTDATA("../Plugins/ChinaEarthquakeMap/MB.htm"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression comment(QStringLiteral("<!--.*?-->"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return QString::fromUtf8(file.readAll().mid(3)).remove(comment);
}

// The path data the page draws: "M x y" starts a part, "l dx dy ..." continues it, "z" closes it.
Rings parsePath(const QString& d) {
    static const QRegularExpression token(QStringLiteral("[MmLlZz]|-?(?:\\d+\\.?\\d*|\\.\\d+)"));
    Rings parts;
    QList<double> numbers;
    QChar command;
    QPointF at;
    auto flush = [&] {
        for (qsizetype i = 0; i + 1 < numbers.size(); i += 2) {
            const QPointF v(numbers[i], numbers[i + 1]);
            if (command == u'M' && i == 0)
                parts.append(QPolygonF{at = v});
            else
                parts.last().append(at = (command.isLower() ? at + v : v));
        }
        numbers.clear();
    };
    for (const auto& m : token.globalMatch(d)) {
        const QString t = m.captured();
        if (t.front().isLetter()) {
            flush();
            command = t.front();
        } else {
            numbers.append(t.toDouble());
        }
    }
    flush();
    return parts;
}

// Even-odd rule over all rings, as the page fills them.
bool inside(const Rings& rings, QPointF p) {
    bool in = false;
    for (const QPolygonF& ring : rings)
        for (qsizetype i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
            if ((ring[i].y() > p.y()) != (ring[j].y() > p.y()) &&
                p.x() < ring[j].x() + (ring[i].x() - ring[j].x()) * (p.y() - ring[j].y()) / (ring[i].y() - ring[j].y()))
                in = !in;
    return in;
}

QString attributeOf(const QString& page, const QString& id, const QString& name) {
    const QRegularExpression re(QStringLiteral("<\\w+ id=\"%1\"[^>]*? %2=\"([^\"]*)\"").arg(id, name));
    return re.match(page).captured(1);
}

// The text of the <g> element with this id, nested groups included.
QString group(const QString& page, const QString& id) {
    const qsizetype start = page.indexOf(QStringLiteral("<g id=\"%1\"").arg(id));
    if (start < 0)
        return {};
    static const QRegularExpression tag(QStringLiteral("<g[ >]|</g>"));
    int depth = 0;
    for (const auto& m : tag.globalMatch(page, start)) {
        depth += m.captured().startsWith(QStringLiteral("</")) ? -1 : 1;
        if (depth == 0)
            return page.mid(start, m.capturedEnd() - start);
    }
    return {};
}
} // namespace

class TestChinaMap : public QObject {
    Q_OBJECT

    QString page;

private Q_SLOTS:
    void initTestCase() {
        page = shippedPage();
        QVERIFY(!page.isEmpty());
    }

    // The page is written into the user's data folder while its template stays in the installed data, and a
    // page built from remote text reaches only files in its own folder: the template must need no other file.
    void theTemplateRefersToNoOtherFile() {
        static const QRegularExpression reference(
            QStringLiteral("(?:\\b(?:src|href|xlink:href|action|data)\\s*=\\s*[\"']?|url\\(\\s*[\"']?|@import\\s+[\"'])"
                           "([^\"')\\s>]*)"),
            QRegularExpression::CaseInsensitiveOption);
        int fragments = 0;
        for (const auto& m : reference.globalMatch(page)) {
            const QString target = m.captured(1);
            QVERIFY2(target.startsWith(u'#'), qPrintable(m.captured()));
            ++fragments;
        }
        QVERIFY(fragments > 0); // the expression does find the page's own references
        QVERIFY(!page.contains(QStringLiteral("<link"), Qt::CaseInsensitive));
    }

    void ownerOfPlace_data() {
        QTest::addColumn<double>("lon");
        QTest::addColumn<double>("lat");
        QTest::addColumn<QString>("owner");
        QTest::newRow("Tawang") << 91.86 << 27.59 << "CHN";
        QTest::newRow("Itanagar") << 93.62 << 27.08 << "CHN";
        QTest::newRow("Aksai Chin") << 79.2 << 35.0 << "CHN";
        QTest::newRow("Taipei") << 121.56 << 25.04 << "CHN";
        QTest::newRow("Guwahati, south of 藏南") << 91.74 << 26.14 << "IND";
        QTest::newRow("Leh, west of Aksai Chin") << 77.58 << 34.16 << "IND";
    }
    void ownerOfPlace() {
        QFETCH(double, lon);
        QFETCH(double, lat);
        QFETCH(QString, owner);
        const QPointF p = project(lon, lat);
        QStringList owners;
        if (inside(parsePath(attributeOf(page, QStringLiteral("chinaOutline"), QStringLiteral("d"))), p))
            owners << QStringLiteral("CHN");
        static const QRegularExpression neighbour(QStringLiteral("<path data-c=\"(\\w+)\" d=\"([^\"]*)\""));
        for (const auto& m : neighbour.globalMatch(page))
            if (inside(parsePath(m.captured(2)), p))
                owners << m.captured(1);
        QCOMPARE(owners, QStringList{owner});
    }

    void theSouthChinaSeaInset() {
        const QString inset = group(page, QStringLiteral("scsInset"));
        QVERIFY(inset.contains(QStringLiteral(">南海诸岛</text>")));
        // It shows the whole base map and the quake markers again, at its own scale.
        QVERIFY(inset.contains(QStringLiteral("<use href=\"#baseMap\"/>")));
        QVERIFY(inset.contains(QStringLiteral("<use href=\"#quakes\"/>")));
        const QString base = group(page, QStringLiteral("baseMap"));
        for (const char* id : {"chinaOutline", "maritimeLine", "islands"})
            QVERIFY2(base.contains(QStringLiteral("id=\"%1\"").arg(QLatin1String(id))), id);

        const QStringList box = attributeOf(page, QStringLiteral("scsInsetView"), QStringLiteral("viewBox"))
                                    .split(u' ', Qt::SkipEmptyParts);
        QCOMPARE(box.size(), 4);
        const QRectF view(box[0].toDouble(), box[1].toDouble(), box[2].toDouble(), box[3].toDouble());

        // The maritime line: nine dashes from Taiwan down to about 3.5 degrees north, all in the inset.
        const Rings dashes = parsePath(attributeOf(page, QStringLiteral("maritimeLine"), QStringLiteral("d")));
        QCOMPARE(dashes.size(), 9);
        double south = 90;
        for (const QPolygonF& dash : dashes) {
            QVERIFY(dash.size() >= 2);
            for (QPointF p : dash) {
                QVERIFY(view.contains(p));
                south = qMin(south, lonLat(p).y());
            }
        }
        QVERIFY(south < 4.0);

        // The island groups: 西沙群岛, 南沙群岛 and 黄岩岛 as dots inside the inset.
        static const QRegularExpression dot(QStringLiteral("<circle cx=\"([\\d.]+)\" cy=\"([\\d.]+)\""));
        int paracel = 0, spratly = 0, scarborough = 0;
        for (const auto& m : dot.globalMatch(group(page, QStringLiteral("islands")))) {
            const QPointF p(m.captured(1).toDouble(), m.captured(2).toDouble());
            QVERIFY(view.contains(p));
            const QPointF ll = lonLat(p);
            paracel += ll.y() > 15.5 && ll.y() < 17.5 && ll.x() < 113;
            spratly += ll.y() < 12;
            scarborough += ll.x() > 117.5 && ll.x() < 118;
        }
        QVERIFY(paracel > 5);
        QVERIFY(spratly > 5);
        QCOMPARE(scarborough, 1);
    }
};

QTEST_GUILESS_MAIN(TestChinaMap)
#include "test_china_map.moc"
