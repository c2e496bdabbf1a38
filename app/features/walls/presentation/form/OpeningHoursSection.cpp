/*
 * Shows a map of day key to free text as a column of fields and reads it back. The order of
 * openingHoursDayKeys() holds it together: field i belongs to key i, and labels, reads and writes
 * all find their field by that position. text() and setText() work on one field as typed, while
 * openingHours() gathers them all and lets editedOpeningHours() tidy the result. Labels are set
 * separately from the texts, so a change of language keeps what was typed.
 */
#include "features/walls/presentation/form/OpeningHoursSection.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/FormTextField.h"
#include "features/walls/presentation/form/WallFormPage.h"

#include <QPainter>
#include <QVBoxLayout>

#include <vector>

namespace vrex {

namespace openingHoursMetrics {
constexpr int titleGap = wallFormMetrics::headingGap;
constexpr int descriptionGap = 16;
constexpr int fieldGap = 12;
constexpr double clockStroke = 1.8;
}  // namespace openingHoursMetrics

namespace {

// A round clock face with its hands at ten past ten: the opening hours' field icon.
void paintOpeningHoursClock(QPainter& painter, const QRectF& target, const QColor& colour)
{
    const double side = std::min(target.width(), target.height());
    const QPointF centre = target.center();
    // One stroke width less than half the side, so the outline stays inside the target: a side of
    // 24 gives a radius of 10.2, and the outer edge of the line reaches 11.1 of the 12 available.
    const double radius = side / 2 - openingHoursMetrics::clockStroke;
    QPen pen(colour, openingHoursMetrics::clockStroke);
    pen.setCapStyle(Qt::RoundCap);
    // The painter is the caller's; its pen and brush are restored at the end.
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, radius, radius);
    painter.drawLine(centre, centre + QPointF(0, -radius * 0.6));
    painter.drawLine(centre, centre + QPointF(radius * 0.45, radius * 0.3));
    painter.restore();
}

}  // namespace

QString dayLabel(const QWidget* context, const QString& dayKey)
{
    const auto l = l10nOf(context);
    // The cases rest on the key list starting with Monday; reordering that list would attach wrong
    // names. An unknown key gives -1 and falls to the default.
    switch (openingHoursDayKeys().indexOf(dayKey)) {
    case 0: return l->dayMonday();
    case 1: return l->dayTuesday();
    case 2: return l->dayWednesday();
    case 3: return l->dayThursday();
    case 4: return l->dayFriday();
    case 5: return l->daySaturday();
    case 6: return l->daySunday();
    default: return dayKey;
    }
}

struct OpeningHoursSection::State {
    StyledText* title = nullptr;
    StyledText* description = nullptr;
    std::vector<FormTextField*> fields;  // in day order
};

OpeningHoursSection::OpeningHoursSection(const QMap<QString, QString>& initial, QWidget* parent)
    : QWidget(parent), state_(std::make_unique<State>())
{
    namespace m = openingHoursMetrics;
    setObjectName(QStringLiteral("OpeningHoursSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    state_->title = wallFormHeading(this);
    state_->title->setObjectName(QStringLiteral("openingHoursTitle"));
    column->addWidget(state_->title);
    column->addSpacing(m::titleGap);
    state_->description = wallFormHint(this);
    state_->description->setObjectName(QStringLiteral("openingHoursDescription"));
    column->addWidget(state_->description);
    column->addSpacing(m::descriptionGap);
    for (const QString& key : openingHoursDayKeys()) {
        // The first field already has the larger gap under the description, so only later ones get
        // this one.
        if (!state_->fields.empty()) column->addSpacing(m::fieldGap);
        auto* field = new FormTextField({.lines = 1,
                                         .leadingIcon = &paintOpeningHoursClock,
                                         .objectName = QStringLiteral("openingHours_") + key},
                                        this);
        // A day missing from the map gives an empty string here, so its field starts blank.
        field->setText(initial.value(key));
        column->addWidget(field);
        state_->fields.push_back(field);
    }
    // Registered after the loop because the callback goes through the fields; a call before they
    // exist would label none.
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        state_->title->setText(l.openingHours());
        state_->description->setText(l.openingHoursDescription());
        for (int i = 0; i < int(state_->fields.size()); ++i) {
            state_->fields[i]->setLabel(dayLabel(this, openingHoursDayKeys()[i]));
            state_->fields[i]->setHint(l.example_hours());
        }
    });
}

OpeningHoursSection::~OpeningHoursSection() = default;

QMap<QString, QString> OpeningHoursSection::openingHours() const
{
    QMap<QString, QString> typed;
    // Blank days go in as well; leaving them out is the work of editedOpeningHours().
    for (int i = 0; i < int(state_->fields.size()); ++i) typed.insert(openingHoursDayKeys()[i], state_->fields[i]->text());
    return editedOpeningHours(typed);
}

QString OpeningHoursSection::text(const QString& dayKey) const
{
    const qsizetype index = openingHoursDayKeys().indexOf(dayKey);
    // The constructor made one field per key, so any index found here has its field.
    return index < 0 ? QString() : state_->fields[index]->text();
}

void OpeningHoursSection::setText(const QString& dayKey, const QString& text)
{
    const int index = int(openingHoursDayKeys().indexOf(dayKey));
    // An unknown key gives -1, which the lower bound turns away before the vector is touched.
    if (index >= 0 && index < int(state_->fields.size())) state_->fields[index]->setText(text);
}

}  // namespace vrex
