/*
 * Shows one column's profile as labelled figures, a histogram and a chart of frequent values, and
 * turns a chosen bar into a request for a filter. ShowProfile is the centre: it rebuilds the
 * figures, fills the chart and hands over to ShowHistogram, while ShowWorking, ShowStopped and
 * ShowOutOfMemory touch only the labels above. m_column and m_members are set there together with
 * the bars, and the barChosen handler relies on the three agreeing. The helpers at the top turn
 * values into the text shown.
 */
#include "ColumnProfilePane.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "Histogram.h"
#include "RowsTarget.h"
#include "ValueChart.h"
#include "records/ColumnKinds.h"
#include "records/ValueMember.h"
#include "table/CalendarDate.h"
#include "table/ValueText.h"

namespace tabulon::browse {

namespace {

const QString kEstimated = QStringLiteral("\u2248");

bool IsTextColumn(const Column& column) {
    return column.type == 'C' || column.type == 'V' || column.type == 'M';
}

// A value in the text form records writes it in, so that what the pane
// shows reads as the command line's figures do.
QString ValueShown(const CellValue& value, const TextDecoder& decoder) {
    // A null is worded here and never reaches AppendValueText, so a blank among the frequent
    // values has a readable label.
    if (value.kind == CellValue::Kind::Null) {
        return QStringLiteral("(blank)");
    }
    std::string text;
    AppendValueText(text, value, decoder);
    const QString shown = QString::fromStdString(text);
    // The text of an unreadable value is still shown, with a prefix that tells it from a readable
    // value of the same text.
    return value.kind == CellValue::Kind::Unreadable ? QStringLiteral("(unreadable) ") + shown
                                                     : shown;
}

QString DoubleShown(double number) {
    std::string text;
    AppendDoubleText(text, number);
    return QString::fromStdString(text);
}

// The days from the earliest to the latest date, and the time of day.
QString SpanShown(const CellValue& from, const CellValue& to) {
    // Days and times are joined into milliseconds before subtracting, so an earlier time of day
    // borrows from the days. From 1 January 18:00 to 3 January 06:00 is 2 days less 12 hours,
    // shown as "1 day 12:00:00".
    constexpr std::int64_t kDay = 86'400'000;
    const std::int64_t span = (DaysSince1970(to.year, to.month, to.day) -
                               DaysSince1970(from.year, from.month, from.day)) *
                                  kDay +
                              to.milliseconds - from.milliseconds;
    QString text = QStringLiteral("%1 %2")
                       .arg(Count(span / kDay))
                       .arg(span / kDay == 1 ? QStringLiteral("day") : QStringLiteral("days"));
    // A span of whole days shows no time. Otherwise the rest is split into two-digit hours,
    // minutes and seconds, and what is left below a second is dropped: 5,430,500 ms gives
    // 01:30:30.
    if (span % kDay) {
        const std::int64_t ms = span % kDay;
        text += QStringLiteral(" %1:%2:%3")
                    .arg(ms / 3'600'000, 2, 10, QLatin1Char('0'))
                    .arg(ms / 60'000 % 60, 2, 10, QLatin1Char('0'))
                    .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'));
    }
    return text;
}

bool IsDate(const CellValue& value) {
    return value.kind == CellValue::Kind::Date || value.kind == CellValue::Kind::DateTime;
}

}  // namespace

// Members are initialised in the order the header declares them, so m_figuresBox must stay
// declared before m_figures, whose layout is built on it.
ColumnProfilePane::ColumnProfilePane(QWidget* parent)
    : QWidget(parent),
      m_columnChoice(new QComboBox),
      m_heading(new QLabel),
      m_status(new QLabel),
      m_figuresBox(new QWidget),
      m_figures(new QFormLayout(m_figuresBox)),
      m_histogramHeading(new QLabel),
      m_histogram(new Histogram),
      m_chart(new ValueChart(QStringLiteral("Most frequent values"))) {
    setObjectName(QStringLiteral("columnProfile"));
    setAccessibleName(QStringLiteral("Column profile"));
    m_heading->setObjectName(QStringLiteral("profileHeading"));
    // The heading carries a column name from the table. As plain text, a name that looks like
    // markup is shown as it is written.
    m_heading->setTextFormat(Qt::PlainText);
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    m_status->setObjectName(QStringLiteral("profileStatus"));
    m_status->setWordWrap(true);
    m_figures->setContentsMargins(0, 0, 0, 0);
    m_heading->setText(QStringLiteral("Choose a column to profile it."));

    auto* chartHeading =
        new QLabel(QStringLiteral("Most &frequent values (Enter filters to one):"));
    chartHeading->setBuddy(m_chart);
    chartHeading->setWordWrap(true);
    auto* area = new QScrollArea;
    area->setWidget(m_chart);
    area->setWidgetResizable(true);
    // The scroll area takes no focus of its own, so it is not an extra stop for the keyboard
    // around the chart.
    area->setFocusPolicy(Qt::NoFocus);

    m_columnChoice->setAccessibleName(QStringLiteral("Column to profile"));
    auto* choice = new QLabel(QStringLiteral("&Column:"));
    choice->setBuddy(m_columnChoice);
    auto* choiceRow = new QHBoxLayout;
    choiceRow->addWidget(choice);
    choiceRow->addWidget(m_columnChoice, 1);
    // activated comes only from a choice by the user, so OfferColumns can refill the list and set
    // its index without asking for a profile.
    connect(m_columnChoice, &QComboBox::activated, this, &ColumnProfilePane::columnChosen);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choiceRow);
    layout->addWidget(m_heading);
    layout->addWidget(m_status);
    layout->addWidget(m_figuresBox);
    m_histogramHeading->setWordWrap(true);
    m_histogramHeading->setBuddy(m_histogram);
    layout->addWidget(m_histogramHeading);
    layout->addWidget(m_histogram);
    m_histogramHeading->hide();
    m_histogram->hide();
    layout->addWidget(chartHeading);
    layout->addWidget(area, 1);

    connect(m_chart, &ValueChart::barChosen, this, [this](int bar) {
        // The bar's number indexes m_members, which ShowProfile fills in the order of the bars. A
        // bar whose value no member names has an empty entry, and choosing it does nothing.
        const std::optional<records::Member>& member = m_members[static_cast<std::size_t>(bar)];
        if (member && m_column) {
            emit valueChosen(m_column, *member);
        }
    });
}

void ColumnProfilePane::OfferColumns(const QStringList& names, int chosen) {
    m_columnChoice->clear();
    m_columnChoice->addItems(names);
    m_columnChoice->setCurrentIndex(chosen);
}

// Only the heading and status change here; the bars, m_column and m_members stay those of the last
// profile shown until ShowProfile replaces them. The total guards the division: 400 of 1600 reads
// 25%, and a total of 0 gives the text without a percentage.
void ColumnProfilePane::ShowWorking(const QString& column, std::int64_t done, std::int64_t total) {
    m_heading->setText(column);
    m_status->setText(total > 0
                          ? QStringLiteral("Profiling: %1% (Esc stops)").arg(done * 100 / total)
                          : QStringLiteral("Profiling (Esc stops)"));
}

void ColumnProfilePane::ShowStopped() {
    m_status->setText(QStringLiteral("Stopped: choose the column again to profile it."));
}

void ColumnProfilePane::ShowOutOfMemory() {
    m_status->setText(QStringLiteral("Not enough memory to profile the column"));
}

// The name becomes the label's object name, by which Figure finds it again, so it has to be unique
// among the figures shown.
void ColumnProfilePane::AddFigure(const QString& name, const QString& heading,
                                  const QString& value) {
    auto* shown = new QLabel(value);
    shown->setObjectName(name);
    shown->setTextFormat(Qt::PlainText);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    shown->setAccessibleName(heading);
    m_figures->addRow(heading + QLatin1Char(':'), shown);
}

// The address of the profile's column is kept for later clicks on bars, so the column must outlive
// what is shown here, though the profile itself need not.
void ColumnProfilePane::ShowProfile(const records::ColumnProfile& profile,
                                    const TextDecoder& decoder) {
    const Column& column = *profile.column;
    m_column = &column;
    m_heading->setText(
        QStringLiteral("%1 (%2 %3%4)")
            .arg(QString::fromStdString(decoder.ToUtf8(column.name)))
            .arg(QLatin1Char(column.type))
            .arg(column.length)
            .arg(column.decimals ? QStringLiteral(",%1").arg(column.decimals) : QString()));
    m_status->setText(profile.exact ? QString()
                                    : QStringLiteral("The values did not fit the memory budget: "
                                                     "figures marked \u2248 are estimates."));
    // removeRow deletes the row's widgets as well as the row, so no label of the former profile is
    // left for Figure to find.
    while (m_figures->rowCount() > 0) {
        m_figures->removeRow(0);
    }
    // Empty for an exact profile, so the mark can be put before a figure without a test. Only the
    // distinct count and the quartiles take it; the other figures are shown unmarked even when the
    // profile is not exact.
    const QString estimated = profile.exact ? QString() : kEstimated;
    AddFigure(QStringLiteral("records"), QStringLiteral("Records"), Count(profile.records));
    AddFigure(QStringLiteral("nulls"), QStringLiteral("Blanks"), Count(profile.nulls));
    AddFigure(QStringLiteral("unreadable"), QStringLiteral("Unreadable"),
              Count(profile.unreadable));
    AddFigure(QStringLiteral("distinct"), QStringLiteral("Distinct"),
              estimated + Count(profile.distinct));
    const bool dates = records::IsDateColumn(column);
    // One test covers both ends: max is read without a test of its own, so a profile that sets min
    // must set max too.
    if (profile.min) {
        AddFigure(QStringLiteral("min"),
                  dates ? QStringLiteral("Earliest") : QStringLiteral("Minimum"),
                  ValueShown(*profile.min, decoder));
        AddFigure(QStringLiteral("max"),
                  dates ? QStringLiteral("Latest") : QStringLiteral("Maximum"),
                  ValueShown(*profile.max, decoder));
        // A span needs two real dates of one kind. A date paired with a date and time, or a value
        // of another kind in a date column, leaves the span out.
        if (dates && profile.min->kind == profile.max->kind && IsDate(*profile.min)) {
            AddFigure(QStringLiteral("span"), QStringLiteral("Span"),
                      SpanShown(*profile.min, *profile.max));
        }
    }
    // Without any numbers there is nothing to sum or average, so the whole group is left out
    // rather than shown as zeros.
    if (records::IsNumberColumn(column) && profile.numbers) {
        AddFigure(QStringLiteral("sum"), QStringLiteral("Sum"), DoubleShown(profile.sum));
        AddFigure(QStringLiteral("mean"), QStringLiteral("Mean"), DoubleShown(profile.mean));
        // The deviation is shown only for two numbers or more, and left out when it is infinite or
        // not a number.
        if (profile.numbers > 1 && std::isfinite(profile.stddev)) {
            AddFigure(QStringLiteral("stddev"), QStringLiteral("Standard deviation"),
                      DoubleShown(profile.stddev));
        }
        AddFigure(QStringLiteral("q1"), QStringLiteral("First quartile"),
                  estimated + DoubleShown(profile.q1));
        AddFigure(QStringLiteral("median"), QStringLiteral("Median"),
                  estimated + DoubleShown(profile.median));
        AddFigure(QStringLiteral("q3"), QStringLiteral("Third quartile"),
                  estimated + DoubleShown(profile.q3));
    }
    // As with min and max, longest is taken to be set whenever shortest is.
    if (IsTextColumn(column) && profile.shortest) {
        AddFigure(QStringLiteral("shortest"), QStringLiteral("Shortest"),
                  QStringLiteral("%1 characters").arg(Count(*profile.shortest)));
        AddFigure(QStringLiteral("longest"), QStringLiteral("Longest"),
                  QStringLiteral("%1 characters").arg(Count(*profile.longest)));
    }
    // Bars and members are filled side by side, one entry of each per frequent value, so that a
    // bar's number finds its member. The bar is also told whether it has one.
    std::vector<ChartBar> bars;
    m_members.clear();
    for (const records::CountedValue& counted : profile.top) {
        std::optional<records::Member> member = records::MemberOf(counted.value, decoder);
        bars.push_back({ValueShown(counted.value, decoder), counted.count, member.has_value()});
        m_members.push_back(std::move(member));
    }
    m_chart->ShowBars(std::move(bars), profile.records, !profile.exact);
    ShowHistogram(profile, decoder);
}

// Three cases are told apart. A column that is neither number nor date hides both heading and
// histogram; one without bins keeps the heading to say so; otherwise the bins are drawn. In the
// first two the old bins are cleared, so those of another column do not stay behind.
void ColumnProfilePane::ShowHistogram(const records::ColumnProfile& profile,
                                      const TextDecoder& decoder) {
    const Column& column = *profile.column;
    const bool drawn = records::IsDateColumn(column) || records::IsNumberColumn(column);
    m_histogramHeading->setVisible(drawn);
    m_histogram->setVisible(drawn && !profile.histogram.empty());
    if (!drawn || profile.histogram.empty()) {
        m_histogram->ShowBins({});
    }
    if (!drawn) {
        return;
    }
    if (profile.histogram.empty()) {
        m_histogramHeading->setText(QStringLiteral("No histogram: no values to draw."));
        return;
    }
    std::vector<HistogramBin> bins;
    for (const records::HistogramBin& bin : profile.histogram) {
        bins.push_back({ValueShown(bin.from, decoder), ValueShown(bin.to, decoder), bin.count});
    }
    // Set again each time, since the heading may still hold the message for a column without
    // values. The ampersand gives it a shortcut to its buddy, the histogram.
    m_histogramHeading->setText(QStringLiteral("&Histogram:"));
    m_histogram->ShowBins(std::move(bins));
}

// Reads back the label AddFigure named. A figure left out of the current profile has no label,
// which gives an empty string.
QString ColumnProfilePane::Figure(const QString& name) const {
    const auto* shown = m_figuresBox->findChild<QLabel*>(name);
    return shown ? shown->text() : QString();
}

}  // namespace tabulon::browse
