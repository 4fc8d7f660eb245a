/*
 * Keeps one declarations object, whose reset assigns defaults in place.
 */
#include "framework/GameDeclarations.h"

TGameDeclarations& GameDeclarations()
{
    static TGameDeclarations declarations;
    return declarations;
}

void ResetGameDeclarations()
{
    GameDeclarations() = TGameDeclarations{};
}
