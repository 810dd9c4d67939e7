#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Math.h"

namespace engine {

class GameObject;

/// Position, scale and rotation (about z, degrees) of an object relative to its parent,
/// and the object's place in the hierarchy.
class Transform {
public:
    explicit Transform(GameObject* owner) : m_gameObject(owner) {}

    GameObject* gameObject() const { return m_gameObject; }
    Transform* parent() const { return m_parent; }
    /// Moves this object under `parent` (null: a root). With worldPositionStays the world
    /// position is kept, else the local values are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);

    int childCount() const { return static_cast<int>(m_children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return m_children; }
    Transform* Find(const std::string& name) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Transform* other) const;

    Vector3 localPosition;
    Vector3 localScale = Vector3::one();
    float localRotationZ = 0.0f;

    /// World position, scale and rotation through the parents.
    Vector3 position() const;
    void SetPosition(Vector3 world);
    Vector3 lossyScale() const;
    float rotationZ() const;
    /// Maps a local point to world space and back.
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

private:
    friend class GameObject;
    friend class World;
    void Detach();

    GameObject* m_gameObject;
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
};

}  // namespace engine
