/*
 * Builds letters either fresh for a parent view or as copies of a prototype.
 */
#include "game/levels/cAddLetter.h"

cAddLetter::cAddLetter(Engine::cView* parent) : Engine::cAnimButton(parent) {}

cAddLetter::cAddLetter(const cAddLetter& other) : Engine::cAnimButton(other) {}

cAddLetter::~cAddLetter() = default;
