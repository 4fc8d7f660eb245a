/*
 * Builds the participant's card and fills its rows with pictures of the found objects.
 * CreateParticipantCardWidget stores the chosen category names in m_chosenCategories, and
 * CreateObjectWidgets reads them to sort the objects into rows, so the card is made first. The
 * pictures are placed in two passes: the first counts the objects per row, the second spaces them
 * by the fullest row, using the arithmetic in FoundObjectPictures.
 */
#include "play/ParticipantCard.h"

#include <algorithm>
#include <cstdint>

#include "foundation/core/Random.h"
#include "foundation/core/Rounding.h"
#include "foundation/objects/Params.h"
#include "foundation/text/Routines.h"
#include "foundation/text/Strings.h"
#include "play/Velmora2GameScreenLevelStat.h"
#include "widgets/core/WidgetRoutines.h"

namespace FoundObjectPictures {

std::int32_t MiddleRowOffset(std::int32_t count)
{
    // The branches meet at 11 pictures, where 170 - 198 is -28, so the start does not jump there;
    // 3 pictures start at 116.
    return count <= 11 ? 170 - 18 * count : -28;
}

std::int32_t Step(std::int32_t fullestRow)
{
    // One picture is answered apart because m - 1 would be a division by 0.
    if (fullestRow == 1)
        return 36;
    const std::int64_t m = fullestRow;
    // Up to 7 pictures the step is 55; 8 give 70 - 22 = 48 and 11 give 70 - 37 = 33, so a fuller
    // row packs closer. The 64-bit sum keeps 70 * m from overflowing.
    return static_cast<std::int32_t>(std::min<std::int64_t>(55, 70 + (400 - 70 * m) / (m - 1)));
}

double Scale(std::int32_t width, std::int32_t height)
{
    const double longer = std::max(width, height);
    const double shorter = std::min(width, height);
    // With no side above 0 there is nothing to divide by, so the scale stays 1.
    if (longer <= 0)
        return 1.0;
    const bool square = shorter > 0 && longer / shorter < 1.4;
    // 100 by 80 is nearly square and gives 0.38; 200 by 100 is not and gives 0.24. A small picture
    // is not enlarged.
    return std::min(1.0, (square ? 38.0 : 48.0) / longer);
}

}  // namespace FoundObjectPictures

IWidgetPtr TVelmora2GameScreenLevelStat::CreateParticipantCardWidget(const IParticipantPtr& participant)
{
    if (!participant)
        return nullptr;
    IParamCollectionPtr params = TAbstractObject::Create<TParamCollection>();
    params->Replace("avatar", TVariant(participant->GetAvatarName()));
    params->Replace("frame_num", TVariant(Random(5)));
    params->Replace("frame_angle", TVariant(Random(12) - 5));
    params->Replace("caption", TVariant(participant->GetCaption()));
    params->Replace("description", TVariant(participant->GetDescription()));
    const bool client = participant->GetIsClient();
    params->Replace("is_client", TVariant(client));
    params->Replace("is_not_client", TVariant(!client));
    if (m_categories) {
        TOneArrayOfString pieces;
        Routines::LF_Token(participant->GetChosenCategories(), pieces, ';');
        // The card has five rows: further categories have no slot.
        const std::size_t count = std::min<std::size_t>(pieces.size(), LevelStatRowCount);
        for (std::size_t i = 0; i < count; ++i)
            if (ICategoryPtr category = m_categories->GetItems(TVariant(pieces[i]))) {
                params->Replace("category" + IntToStr(static_cast<std::int64_t>(i)), TVariant(category->GetCaption()));
                // Slot i stands for the card's row "category_i"; CreateObjectWidgets compares the
                // objects' category names with it.
                m_chosenCategories[i] = category->GetName();
            }
    }
    return CreateWidget("ho_specific_part", params);
}

void TVelmora2GameScreenLevelStat::CreateObjectWidgets(const std::string& sceneName, const std::string& objectNames,
                                                       const IWidgetCollectionPtr& group)
{
    TOneArrayOfString names;
    Routines::LF_Token(objectNames, names, ';');
    const std::int32_t n = static_cast<std::int32_t>(std::min<std::size_t>(names.size(), INT32_MAX));
    if (n < 1 || !group)
        return;
    // Slot 0 alone decides the mode: while it is empty, all pictures go to the middle row, 2.
    const bool categoryMode = !m_chosenCategories[0].empty();
    std::array<std::int32_t, LevelStatRowCount> offsets{};
    if (!categoryMode)
        offsets[2] = FoundObjectPictures::MiddleRowOffset(n);

    const ISceneDefRefPtr entry = m_sceneDefs ? m_sceneDefs->GetItems(TVariant(sceneName)) : nullptr;
    const ISceneDefPtr scene = entry ? entry->GetSceneDef() : nullptr;
    const ISceneObjectDefCollectionPtr objects = scene ? scene->GetSceneObjectDefs() : nullptr;
    if (!objects)
        return;

    // Each name's object and row; row -1 takes no part.
    struct TPart {
        ISceneObjectDefPtr object;
        int row = -1;
    };
    // One part per name, so the pictures keep the order of the names; a skipped name leaves an
    // empty object, which the second pass passes over.
    std::vector<TPart> parts(names.size());
    m_rowCounts = {};
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string first, rest;
        WidgetRoutines::SplitName(names[i], first, rest);
        ISceneObjectDefPtr object = objects->GetItems(TVariant(first));
        if (!object || object->GetObjectType() != sot_HiddenObject)
            continue;
        int row = 2;
        if (categoryMode) {
            const std::string category = object->GetCategoryName();
            row = -1;
            // The first slot with the object's category wins; an object of a category that was not
            // chosen is left out.
            for (int slot = 0; slot < LevelStatRowCount && row < 0; ++slot)
                if (m_chosenCategories[slot] == category)
                    row = slot;
        }
        if (row < 0)
            continue;
        parts[i] = {object, row};
        ++m_rowCounts[row];
    }
    // All rows share the step of the fullest one. Without categories the full number of names
    // counts, skipped ones included, as it did for the starting offset.
    const std::int32_t fullest = categoryMode ? *std::max_element(m_rowCounts.begin(), m_rowCounts.end()) : n;
    const std::int32_t step = FoundObjectPictures::Step(fullest);

    const IWidgetPtr window = group->GetItemsK("window");
    IParamCollectionPtr shared = TAbstractObject::Create<TParamCollection>();
    std::array<IWidgetPtr, LevelStatRowCount> last{};
    for (const TPart& part : parts) {
        if (!part.object)
            continue;
        const int row = part.row;
        part.object->PrepareCreationParams("", shared);
        shared->Replace("caption", TVariant(part.object->GetCaptionString()));
        const double scale = FoundObjectPictures::Scale(part.object->GetWidth(), part.object->GetHeight());
        shared->Replace("zoom", TVariant(scale));
        // Three names in the middle row start at offset 116 with step 55, so x runs 196, 251, 306.
        const std::int32_t x = AddSaturate32(80, offsets[row]);
        offsets[row] = AddSaturate32(offsets[row], step);
        // A card without the row shows none of its pictures.
        const IWidgetPtr rowWidget = window ? window->GetWidget("category_" + IntToStr(row)) : nullptr;
        if (!rowWidget) {
            last[row].reset();
            continue;
        }
        const std::int32_t y = TruncSaturate32(rowWidget->GetAnchorTop());
        shared->Replace("anchor_left", TVariant(x));
        shared->Replace("anchor_top", TVariant(y));
        shared->Replace("zoom2", TVariant(std::min(scale * 4.3, 1.0)));
        // The shifts take the position back out: x plus shiftleft comes to -355 and y plus
        // shifttop to 280, wherever the picture stands in its row.
        shared->Replace("shiftleft", TVariant(SubSaturate32(-355, x)));
        shared->Replace("shifttop", TVariant(SubSaturate32(280, y)));
        IWidgetPtr picture = CreateWidget("obj_in_frame", shared);
        last[row] = picture;
        // A picture whose name is already in the row is not added a second time.
        const IWidgetCollectionPtr children = rowWidget->GetWidgets();
        if (picture && children && !children->GetItemsK(picture->GetName()))
            children->Add(picture);
    }
    // Which picture ends a row is known only after the loop. A row whose last picture could not be
    // made gets no mask.
    for (const IWidgetPtr& picture : last)
        if (picture)
            picture->SetPropertyValue("maskwidget", TVariant("image_normal"));
}
