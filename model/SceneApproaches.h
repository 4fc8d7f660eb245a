// Close-up views of a scene ("scene_approaches" of "scene_approach" elements): an enlarged picture
// from an image resource that opens over the scene, with the factories shown in it and the
// texts passed on to its widget.
#pragma once

#include "foundation/objects/PersistObject.h"
#include "model/SceneInterfaces.h"
#include "model/SceneItemCollection.h"

#include <cstdint>
#include <string>

class TSceneApproach : public TPersistObject, public virtual ISceneApproach {
public:
    void CreateStructure() override;

    std::string GetResourceName() override { return m_resourceName; }
    void SetResourceName(const std::string& name) override { m_resourceName = name; }
    std::int32_t GetResourceLeft() override { return m_resourceLeft; }
    void SetResourceLeft(std::int32_t value) override { m_resourceLeft = value; }
    std::int32_t GetResourceTop() override { return m_resourceTop; }
    void SetResourceTop(std::int32_t value) override { m_resourceTop = value; }
    std::int32_t GetWidth() override { return m_width; }
    void SetWidth(std::int32_t value) override { m_width = value; }
    std::int32_t GetHeight() override { return m_height; }
    void SetHeight(std::int32_t value) override { m_height = value; }
    std::int32_t GetAnchorLeft() override { return m_anchorLeft; }
    void SetAnchorLeft(std::int32_t value) override { m_anchorLeft = value; }
    std::int32_t GetAnchorTop() override { return m_anchorTop; }
    void SetAnchorTop(std::int32_t value) override { m_anchorTop = value; }
    std::string GetApproachShowFactories() override { return m_showFactories; }
    void SetApproachShowFactories(const std::string& names) override { m_showFactories = names; }
    // Only loaded, saved and passed on to the view's widget.
    const std::string& GetAliases() const { return m_aliases; }
    const std::string& GetExtraParams() const { return m_extraParams; }

    // "name", "anchor_left", "anchor_top", "resourcename", "resourceleft", "resourcetop",
    // "width", "height" (numbers as decimal text), "aliases", "extraparams", in that order.
    void PrepareCreationParams(const IParamCollectionPtr& params) override;

    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;

private:
    std::string m_resourceName;
    std::int32_t m_resourceLeft = 0;
    std::int32_t m_resourceTop = 0;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_anchorLeft = 0;
    std::int32_t m_anchorTop = 0;
    std::string m_showFactories;
    std::string m_aliases;
    std::string m_extraParams;
};

class TSceneApproachCollection : public TSceneItemCollection<TSceneApproach, ISceneApproach>,
                                 public virtual ISceneApproachCollection {
public:
    void CreateStructure() override;

    ISceneApproachPtr GetItems(const TVariant& selector) override { return GetItem(selector); }
    void Add(const ISceneApproachPtr& item) override { AddItem(item); }
};
