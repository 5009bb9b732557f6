#pragma once
// The registry of what can be drawn in one world: renderers, cameras, lights, particle systems,
// fades, characters and rooms register here while active-and-enabled. It is a world service
// (world.services().Set<RenderScene>(&scene)); set it before building a scene. Without it the
// render components keep their state (poses, particles, fades) but nothing registers.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

class World;
class MeshRenderer;
class Camera;
class Light;
class ParticleSystem;
class ScreenFade;
class ModelRenderer;
class Room;

class RenderScene {
public:
    template <class T>
    struct List {
        std::vector<T*> items;
        void Add(T* t);
        void Remove(T* t);
    };

    List<MeshRenderer> renderers;
    List<Camera> cameras;
    List<Light> lights;
    List<ParticleSystem> particles;
    List<ScreenFade> fades;
    List<ModelRenderer> models;
    List<Room> rooms;

    // Grows whenever a static renderer (MeshRenderer or ModelRenderer) joins or leaves: static batches are
    // rebuilt then.
    uint64_t staticVersion = 1;
    // Grows whenever a room joins or leaves: the renderer's room graph is rebuilt then.
    uint64_t roomVersion = 1;

    static RenderScene* Of(World& w);
};

template <class T>
void RenderScene::List<T>::Add(T* t) {
    for (T* x : items)
        if (x == t) return;
    items.push_back(t);
}
template <class T>
void RenderScene::List<T>::Remove(T* t) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == t) {
            items.erase(items.begin() + static_cast<long>(i));
            return;
        }
}

}  // namespace eng
