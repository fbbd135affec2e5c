#pragma once

#include <memory>
#include <string>

#include "engine/devices/particles/sPyroDrawRecord.h"
#include "engine/ui/cControl.h"

namespace Engine
{

class iParticleEmitter;
class iParticleFile;

// A control (view kind 5) that plays one particle effect at its position. The draw pass hands its
// particle record to the renderer while the effect plays; otherwise nothing is drawn.
//
// The effect is simulated in steps of at most 0.05 s, and only once at least TimeDelta seconds of frame
// time have gathered. With a live time it finishes after that long: the finish callback runs, then it
// starts over when the look loops (anim_loop, on by default) or stops.
//
// An effect whose file is missing, damaged or refused by the particle library stays inert (never
// plays, never drawn); the reason goes to the "error" log.
//
// Keys (after the control's): pyro_file (effect file), LiveTime (seconds, 0 or less: endless),
// TimeDelta (least step, default 0.017), TimeOffset (seconds simulated at once at start), PyroScale
// (default 1), UseOffset (kept for the owner).
class cPyroEffect : public cControl
{
public:
    using FinishCallback = void (*)(void* data);

    // Seconds simulated at most by one advance (a start offset or a long frame); the rest is dropped.
    static constexpr float kMaxAdvance = 30.0f;

    // Under parent; with a description name, loads that XML description from the resource manager.
    explicit cPyroEffect(const std::string& description = std::string(), cView* parent = nullptr);
    ~cPyroEffect() override;

    int getType() const override { return 5; }
    // The control's update, then the effect's time while it plays.
    void update() override;
    void load(const iXML& node) override;
    // The control's position, copied into the particle record.
    void setPosition(const Vector2& position) override;
    // The record while the effect plays, else null.
    sPyroDrawRecord* getParticleRecord() override;

    // Starts (or starts over) with a live time: above 0 that, else LiveTime, else endless. Simulates
    // TimeOffset at once.
    void start(float live_time);
    // Adds dt to the time not yet simulated and simulates it when it reaches TimeDelta (at once when
    // forced).
    void advance(float dt, bool force);

    void setFinishCallback(FinishCallback callback, void* data)
    {
        m_finish = callback;
        m_finish_data = data;
    }
    // Moves where the effect is drawn without moving the control (the record's offset).
    void setOffset(const Vector2& offset);

    bool isPlaying() const { return m_playing != 0; }
    // Loaded: the effect has an emitter and can play.
    bool isLoaded() const { return m_file && m_emitter; }
    const std::string& getFileName() const { return m_file_name; }
    float getRemainingTime() const { return m_remaining; }
    float getLiveTime() const { return m_live_time; }
    float getTimeDelta() const { return m_time_delta; }
    float getTimeOffset() const { return m_time_offset; }
    float getAccumulatedTime() const { return m_accumulated; }
    bool getUseOffset() const { return m_use_offset != 0; }
    const sPyroDrawRecord& getRecord() const { return m_record; }
    iParticleEmitter* getEmitter() const { return m_emitter.get(); }

private:
    // Loads the effect file and makes its emitter; false (logged, nothing kept) when it cannot.
    bool openEffect();
    void closeEffect();

    std::string m_file_name;
    std::unique_ptr<iParticleFile> m_file;
    std::unique_ptr<iParticleEmitter> m_emitter;
    FinishCallback m_finish = nullptr;
    void* m_finish_data = nullptr;
    std::uint8_t m_playing = 0;
    float m_remaining = 0.0f;
    float m_live_time = 0.0f;
    float m_time_delta = 0.017f;
    float m_accumulated = 0.0f;
    float m_time_offset = 0.0f;
    sPyroDrawRecord m_record;
    std::uint8_t m_use_offset = 0;
};

} // namespace Engine
