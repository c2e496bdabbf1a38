/*
 * Lays out a label and a value side by side from two themed texts, which also serve as the storage
 * that label() and value() read back.
 */
#include "core/profile/widgets/MetricRow.h"

#include "core/widgets/StyledText.h"

#include <QHBoxLayout>

namespace vrex {

MetricRow::MetricRow(QString label, QString value, QWidget* parent) : QWidget(parent)
{
    namespace m = metricRowMetrics;
    setObjectName(QStringLiteral("metricRow"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, m::verticalPadding, 0, m::verticalPadding);
    layout->setSpacing(m::gap);
    label_ = new StyledText(std::move(label), [](const AppTheme& t) {
        return t.text.bodyMedium.withColor(t.colors.textSecondary);
    }, this);
    label_->setObjectName(QStringLiteral("metricLabel"));
    layout->addWidget(label_, 1);
    value_ = new StyledText(std::move(value), [](const AppTheme& t) {
        return t.text.bodyMedium.withWeight(m::valueWeight).withColor(t.colors.textPrimary);
    }, this);
    value_->setObjectName(QStringLiteral("metricValue"));
    value_->setAlignment(Qt::AlignRight);
    // Maximum keeps the value from growing past its own text width, so the spare room goes to the
    // label with its stretch of 1.
    value_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    layout->addWidget(value_, 0, Qt::AlignTop);
    // Label "Sends" with value "12" is announced as "Sends: 12". It is built once here, from texts
    // that this class does not change later.
    setAccessibleName(label_->text() + QStringLiteral(": ") + value_->text());
}

QString MetricRow::label() const { return label_->text(); }
QString MetricRow::value() const { return value_->text(); }

}  // namespace vrex
