// The enumerations the title's data, level play and play screen share, with the numbers files
// store. Each has one checked conversion from a stored number: a number outside the enumeration
// gives nothing, and the loader decides what that means.
#pragma once

#include <cstdint>
#include <optional>

enum TSceneObjectType : std::int32_t {
    sot_HiddenObject,
    sot_IdenticalObject,
    sot_HiddenPart,
    sot_CompleteObject,
    sot_DisposableObject,
    sot_Interior,
    sot_ActiveArea,
    sot_Voodoo,
};

enum TSceneObjectActionConditionType : std::int32_t {
    ct_Activation,
    ct_Click,
    ct_OnStart,
    ct_Call,
    ct_Exist,
    ct_ClickExist,
    ct_OnStartExist,
    ct_CallExist,
    ct_NotExist,
    ct_ClickNotExist,
    ct_OnStartNotExist,
    ct_CallNotExist,
    ct_DragObj,
    ct_IsMovingObj,
    ct_IsNotMovingObj,
};

enum TSceneObjectActionType : std::int32_t {
    at_Factory,
    at_Approach,
    at_FindObj,
    at_ShowObj,
    at_HideObj,
    at_DragObj,
    at_PanelAdd,
    at_TakeObj,
    at_Hint,
    at_Call,
    at_SmoothShowObj,
    at_SmoothHideObj,
    at_Journal,
};

enum TDifficultyLevel : std::int32_t { dl_Easy, dl_Normal, dl_Hard };

enum TUGDTaskType : std::int32_t {
    tt_HiddenShapes,
    tt_HiddenNames,
    tt_FindIdenticalObjects,
    tt_HiddenParts,
    tt_Quest,
};

enum TPlayMode : std::int32_t { pm_Timed, pm_Untimed };

// The play screen's widget groups that the managers may ask for.
enum TGroupType : std::int32_t {
    gt_NoGroup,
    gt_LevelAnim,
    gt_MainScene,
    gt_Approaches,
    gt_LeftScene,
    gt_RightScene,
    gt_Background,
    gt_UIGroup,
};

// Number of values of each enumeration.
template <typename TEnum>
inline constexpr std::int32_t EnumCount = 0;
template <>
inline constexpr std::int32_t EnumCount<TSceneObjectType> = 8;
template <>
inline constexpr std::int32_t EnumCount<TSceneObjectActionConditionType> = 15;
template <>
inline constexpr std::int32_t EnumCount<TSceneObjectActionType> = 13;
template <>
inline constexpr std::int32_t EnumCount<TDifficultyLevel> = 3;
template <>
inline constexpr std::int32_t EnumCount<TUGDTaskType> = 5;
template <>
inline constexpr std::int32_t EnumCount<TPlayMode> = 2;
template <>
inline constexpr std::int32_t EnumCount<TGroupType> = 8;

// The value a stored number names; nothing for a number outside the enumeration.
template <typename TEnum>
constexpr std::optional<TEnum> EnumFromNumber(std::int64_t number)
{
    static_assert(EnumCount<TEnum> > 0, "not a title enumeration");
    if (number < 0 || number >= EnumCount<TEnum>)
        return std::nullopt;
    return static_cast<TEnum>(number);
}

// The stored number's value, or `fallback` for a number outside the enumeration.
template <typename TEnum>
constexpr TEnum EnumFromNumberOr(std::int64_t number, TEnum fallback)
{
    return EnumFromNumber<TEnum>(number).value_or(fallback);
}

// Whether a value (which may have come from a cast) is one of the enumeration's.
template <typename TEnum>
constexpr bool EnumInRange(TEnum value)
{
    return EnumFromNumber<TEnum>(static_cast<std::int64_t>(value)).has_value();
}
