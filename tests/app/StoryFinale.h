// The story moved on to its finale, as the diary's tests of the story's end need it.
#pragma once

#include "foundation/core/Variant.h"
#include "model/SceneInterfaces.h"

// The story at its last case with its doll found: the diary shown next opens on the finale.
inline void MoveStoryToItsFinale(const IUserGameDataPtr& story)
{
    const IUGDCaseCollectionPtr cases = story->GetCases();
    story->SetParam("currentcase", TVariant(cases->GetItems(TVariant(cases->GetCount() - 1))->GetName()));
    story->AddFindedVoodoo("voodoo_doll");
}
