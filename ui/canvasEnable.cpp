/*
 * Disabling sets the sorting order to 0, not its earlier value.
 */
#include "ui/canvasEnable.h"

void canvasEnable::onEnable() {
    if (qf::Canvas* c = canvas.get()) c->sortingOrder = 1000;
}

void canvasEnable::onDisable() {
    if (qf::Canvas* c = canvas.get()) c->sortingOrder = 0;
}
