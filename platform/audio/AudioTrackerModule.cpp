// Tracker-module playback over libopenmpt's C interface (it reports errors by value, not by throwing).
#include "platform/audio/AudioInternal.h"

#include <libopenmpt/libopenmpt.h>

#include "foundation/core/Diagnostics.h"

// Load turns a module held in memory into a library handle owned by Impl, and the wrapper then
// renders stereo float frames from it on request. Impl destroys the handle, so a Load that fails
// halfway leaks nothing. Read moves the playback position forward, Rewind puts it back to the
// start, and SetLooping decides what happens at the end of the song.
struct TTrackerModule::Impl {
    openmpt_module* module = nullptr;
    ~Impl()
    {
        if (module)
            openmpt_module_destroy(module);
    }
};

TTrackerModule::TTrackerModule(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

// Defaulted here, where Impl is complete, because unique_ptr needs the full type to delete it.
TTrackerModule::~TTrackerModule() = default;

std::unique_ptr<TTrackerModule> TTrackerModule::Load(const void* data, std::size_t size, bool ramping)
{
    if (!data || size == 0)
        return nullptr;
    try {
        auto impl = std::make_unique<Impl>();
        int error = 0;
        impl->module = openmpt_module_create_from_memory2(data, size, openmpt_log_func_silent, nullptr,
                                                          openmpt_error_func_ignore, nullptr, &error, nullptr, nullptr);
        if (!impl->module)
            return nullptr;
        // -1 is the player's default ramping, 0 turns it off.
        openmpt_module_set_render_param(impl->module, OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH, ramping ? -1 : 0);
        openmpt_module_set_repeat_count(impl->module, 0);
        return std::unique_ptr<TTrackerModule>(new TTrackerModule(std::move(impl)));
    } catch (...) {
        Diagnostics::Warning("a tracker module cannot be loaded: " + Diagnostics::CurrentExceptionText());
        return nullptr;
    }
}

void TTrackerModule::SetLooping(bool loop)
{
    // -1 repeats without end, 0 plays the song once.
    openmpt_module_set_repeat_count(m_impl->module, loop ? -1 : 0);
}

void TTrackerModule::Rewind()
{
    openmpt_module_set_position_seconds(m_impl->module, 0.0);
}

int TTrackerModule::Read(int sampleRate, float* stereoFrames, int frameCount)
{
    if (frameCount <= 0)
        return 0;
    // The library may return fewer frames than asked for; 0 means the song has ended.
    return static_cast<int>(
        openmpt_module_read_interleaved_float_stereo(m_impl->module, sampleRate, std::size_t(frameCount), stereoFrames));
}
