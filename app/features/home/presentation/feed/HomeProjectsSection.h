#pragma once

#include <QWidget>

namespace vrex {

// The signed-in climber's open projects, each removable with an undo.
// PLACEHOLDER: shows nothing until its owner builds it in this change.
class HomeProjectsSection : public QWidget {
    Q_OBJECT
public:
    explicit HomeProjectsSection(int limit, QWidget* parent = nullptr);
};

}  // namespace vrex
