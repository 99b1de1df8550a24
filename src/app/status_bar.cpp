#include "app/status_bar.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QTimer>
#include <algorithm>

namespace tv {
namespace {
const QString kVersion = QStringLiteral("Tovimarelsky  V 1.3    ");
}  // namespace

StatusBar::StatusBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CalPanel"));
    auto* status = new QHBoxLayout(this);
    status->setContentsMargins(2, 0, 2, 0);
    status->setSpacing(2);
    m_clock = new QLabel(this);
    m_middle = new QLabel(this);
    m_middle->setFixedWidth(100);
    m_version = new QLabel(kVersion, this);
    m_version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* l : {m_clock, m_middle, m_version}) {
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        status->addWidget(l);
    }
    status->setStretch(2, 1);
    fitClock();

    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(500);
    connect(m_clockTimer, &QTimer::timeout, this, &StatusBar::tick);
    m_noteEnds = new QTimer(this);
    m_noteEnds->setSingleShot(true);
    connect(m_noteEnds, &QTimer::timeout, this, [this] { m_version->setText(kVersion); });
}

QString StatusBar::clockText(const QLocale& locale, const QDateTime& when) {
    return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(when.time(), withoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
}

QString StatusBar::withoutTimeZone(const QString& format) {
    // Qt's long time formats end in the time zone ("H:mm:ss t"), which the system's long time format
    // of the desktop this program comes from never shows and the clock panel leaves out. The zone
    // fields go, with the blanks before them; quoted literal text stays as it is.
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (quoted || c == QLatin1Char('\'') || c != QLatin1Char('t')) {
            out += c;
            continue;
        }
        while (out.endsWith(QLatin1Char(' '))) out.chop(1);
        while (i + 1 < format.size() && format[i + 1] == QLatin1Char('t')) ++i;
    }
    return out.trimmed();
}

void StatusBar::startClock() {
    m_clockTimer->start();
    tick();
}

void StatusBar::stopClock() { m_clockTimer->stop(); }

void StatusBar::tick() {
    const QString text = clockText(QLocale(), QDateTime::currentDateTime());
    // A locale or font changed since the panel was fitted: it takes the room its text needs again.
    if (QFontMetrics(m_clock->font()).horizontalAdvance(text) > m_clock->contentsRect().width()) fitClock();
    m_clock->setText(text);
}

void StatusBar::say(const QString& note, int ms, const QString& toolTip) {
    m_version->setText(note + QStringLiteral("    "));
    m_version->setToolTip(toolTip);
    m_noteEnds->start(ms);
}

void StatusBar::fitClock() {
    // The longest texts the clock shows in this locale: two-digit months, days and hours, morning
    // and afternoon.
    const QLocale locale;
    const QFontMetrics metrics(m_clock->font());
    int widest = 0;
    for (const QDate date : {QDate(2026, 12, 28), QDate(2026, 10, 30), QDate(2026, 9, 29)}) {
        for (const QTime time : {QTime(23, 58, 58), QTime(11, 58, 58), QTime(20, 48, 48), QTime(8, 48, 48)})
            widest = std::max(widest, metrics.horizontalAdvance(clockText(locale, QDateTime(date, time))));
    }
    const int frame = 2 * m_clock->frameWidth() + 2 * m_clock->margin() + metrics.averageCharWidth();
    m_clock->setFixedWidth(widest + frame);
}

}  // namespace tv
