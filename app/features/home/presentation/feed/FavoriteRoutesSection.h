#pragma once

#include <optional>

#include <QWidget>

namespace vrex {

// The signed-in climber's favourite routes.
// PLACEHOLDER: shows nothing until its owner builds it in this change.
class FavoriteRoutesSection : public QWidget {
    Q_OBJECT
public:
    FavoriteRoutesSection(std::optional<int> limit, bool showAges, QWidget* parent = nullptr);
};

}  // namespace vrex
