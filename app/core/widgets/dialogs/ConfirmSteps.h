#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <vector>

namespace vrex {

// One question of a chain: the explanation (the body), the title and the confirm label.
struct ConfirmStep {
    QString text;
    QString title;
    QString yes;
};

// Asks the destructive questions one after the other (showVrexConfirm, red); with two or more a
// small line under each body says which one it is ("Confirmation 1 of 2"). True only when every
// one was confirmed; the first answer that is not yes ends the chain with false, and so does the
// calling view's page going away before the next question. An empty list is true at once.
QCoro::Task<bool> confirmSteps(QWidget* context, std::vector<ConfirmStep> steps);

}  // namespace vrex
