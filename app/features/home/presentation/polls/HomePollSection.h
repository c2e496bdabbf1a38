#pragma once

#include <QWidget>

namespace vrex {

// The polls the signed-in climber may answer, one card each; nothing when signed out.
// PLACEHOLDER: shows nothing until its owner builds it in this change.
class HomePollSection : public QWidget {
    Q_OBJECT
public:
    explicit HomePollSection(QWidget* parent = nullptr);
};

}  // namespace vrex
