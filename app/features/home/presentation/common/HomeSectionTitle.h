#pragma once

#include <QString>

#include <functional>

#include <QWidget>

namespace vrex {

// A home section's title: the title in the section title style, and a chevron when onTap is set (then the whole row is one button).
// PLACEHOLDER: shows nothing until its owner builds it in this change.
class HomeSectionTitle : public QWidget {
    Q_OBJECT
public:
    HomeSectionTitle(QString title, std::function<void()> onTap, QWidget* parent = nullptr);
};

}  // namespace vrex
