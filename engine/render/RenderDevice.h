#pragma once
// Drawing, as the render system asks the backend for it. Placeholder: extended by the render
// module; the null device draws nothing.

namespace Engine {

class RenderDevice {
public:
    virtual ~RenderDevice() = default;
};

class NullRenderDevice : public RenderDevice {};

}  // namespace Engine
