#pragma once

#include "core/theme/AppColors.h"

#include <QColor>
#include <QString>
#include <QWidget>

namespace vrex {

// The tile's order number: white on a filled circle.
class TileNumberBadge final : public QWidget {
public:
    static constexpr int size = 30;

    explicit TileNumberBadge(QWidget* parent);
    void show(const QString& text, const QColor& fill);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QColor fill_;
};

// One line on a rounded fill: the topped pill and the grade chip.
class TileFilledPill final : public QWidget {
public:
    explicit TileFilledPill(QWidget* parent);
    void show(const QString& text, const QColor& fill, const QColor& ink = brand::white);
    const QString& text() const { return text_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void takeFont();

    QString text_;
    QColor fill_;
    QColor ink_ = brand::white;
};

}  // namespace vrex
