#pragma once

#include <QIcon>
#include <QWidget>

class QPainter;

namespace vrex {

// The small badge a route screen puts beside a route for one of its rules: the icon (11 px) and the
// label (10 px, weight 600), both in the accent colour, on a pale fill of the brand blue with
// rounded corners.
class RuleBadge : public QWidget {
    Q_OBJECT
public:
    RuleBadge(QIcon icon, QString label, QWidget* parent = nullptr);

    const QString& label() const { return label_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon icon_;
    QString label_;
};

// The side of the box a rule's icon sits in alone.
inline constexpr int ruleIconBoxSide = 20;

// The rule's icon in the accent colour, alone in the box (ruleIconBoxSide square) on the badge's fill
// and corners: what RuleIconBox paints, for a widget that paints several.
void paintRuleIconBox(QPainter& painter, const QRectF& box, const QIcon& icon, const QColor& accent);

// The rule's icon alone in a 20 by 20 box of the same fill and corners.
class RuleIconBox : public QWidget {
    Q_OBJECT
public:
    explicit RuleIconBox(QIcon icon, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon icon_;
};

}  // namespace vrex
