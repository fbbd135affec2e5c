// The farmer's step per frame in each of his phases (turning, walking, digging, and hose watering with
// the hose's aim and projection) on the shipped farm, against a plain loop over the same state doing
// the arithmetic of a walking frame. Goal: every phase under 3 us a frame.
//
// Runs on the recording device over the build's data folder, with the user folder in a temporary
// folder; the game object is built without a player profile (nothing is loaded or saved).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "bench/BenchSupport.h"
#include "bench/HeadlessGame.h"
#include "engine/kernel/iEngine.h"
#include "engine/kernel/sEngineStartParams.h"
#include "engine/ui/cView.h"
#include "game/simulation/FarmerSteps.h"
#include "game/play/cGame.h"
#include "game/state/sGameState.h"
#include "game/farm/cFarm.h"
#include "game/farm/cFarmField.h"
#include "game/farm/cPerson.h"
#include "engine/ui/cPicture.h"
#include "platform/FakeClock.h"

namespace
{

namespace fs = std::filesystem;

// A frame so short that no phase ends while it is measured.
constexpr float kFrame = 1.0e-6f;

sGameState& state()
{
    return *sGameState::instance();
}

void turning()
{
    sGameState& s = state();
    s.m_person_turning = 1;
    s.m_person_turn_left = 2.0f;
    s.m_person_target_angle = 2.0f;
}

void walking()
{
    sGameState& s = state();
    s.m_person_turning = 0;
    s.m_person_position = s.m_walk_start = Vector2(300.0f, 300.0f);
    s.m_walk_target = Vector2(500.0f, 400.0f);
    s.m_walk_time = 0.0f;
    s.m_walk_duration = 2.0f;
}

void digging()
{
    sGameState& s = state();
    s.m_person_turning = 0;
    s.m_walk_target = s.m_person_position;
    s.m_job_kind = 2;
    s.m_carried_object = sGameState::kStartSpadeUid;
    s.m_person_mode = 0;
    s.m_target_field = 30;
    s.m_job_timer = 1.0e9f;
}

void hoseWatering()
{
    sGameState& s = state();
    s.m_person_turning = 0;
    s.m_walk_target = s.m_person_position;
    s.m_job_kind = sGameState::kHoldsHose;
    s.m_person_mode = sGameState::kModeWateringHose;
    s.m_target_field = 30;
    s.m_fields[30].water = 0.0f;
    s.m_fields[30].crop = 1;
    // The hose still turns toward a plot below him: each frame moves its aim and projects its nozzle.
    cPerson& person = *cPerson::getInstance();
    person.getInstrument()->setAnimPosition(0.0f);
    person.aimHose(s.m_person_position, s.m_person_position + Vector2(0.0f, 100.0f));
}

// A walking frame's arithmetic on the same record, without the rules around it.
void plainLoop(float dt)
{
    sGameState& s = state();
    s.m_walk_time = std::min(s.m_walk_time + dt, s.m_walk_duration);
    s.m_person_position =
        s.m_walk_start + (s.m_walk_target - s.m_walk_start) * (1.0f - (s.m_walk_duration - s.m_walk_time) / s.m_walk_duration);
}

struct sPhase
{
    const char* name;
    void (*prepare)();
};

const sPhase kPhases[] = {{"turning", turning}, {"walking", walking}, {"digging", digging}, {"hose", hoseWatering}};

void step()
{
    runFarmerStep(*cGame::getInstance(), kFrame);
}

void BM_PlainLoop(benchmark::State& bench_state)
{
    walking();
    for (auto _ : bench_state)
        plainLoop(kFrame);
}
BENCHMARK(BM_PlainLoop);

void BM_FarmerStep(benchmark::State& bench_state)
{
    const sPhase& phase = kPhases[bench_state.range(0)];
    phase.prepare();
    for (auto _ : bench_state)
    {
        step();
        // The phase is held: a few frames would end it otherwise (the hose fills its plot).
        if (state().m_fields[30].water > 50.0f)
            phase.prepare();
    }
    bench_state.SetLabel(phase.name);
}
BENCHMARK(BM_FarmerStep)->DenseRange(0, 3);

} // namespace

int main(int argc, char** argv)
{
    bench::HeadlessGame headless("farmer_bench");
    if (!headless.ok())
        return 1;
    sGameState& s = state();
    s.m_owned_field_count = 1000;
    s.m_upgrade_limits[sGameState::kWaterSourceLimit].second = 1;

    if (!bench::runRegisteredBenchmarks(argc, argv))
        return 1;

    // The plain loop and each phase take turns, so a burst of load on the machine meets both; each keeps
    // its best.
    for (const sPhase& phase : kPhases)
    {
        double plain = 1e30;
        double farmer = 1e30;
        for (int run = 0; run < 2000; ++run)
        {
            walking();
            auto start = bench::Clock::now();
            plainLoop(kFrame);
            plain = std::min(plain, bench::secondsSince(start));
            phase.prepare();
            start = bench::Clock::now();
            step();
            farmer = std::min(farmer, bench::secondsSince(start));
        }
        std::printf("farmer %-8s plain loop %.3f us, step %.3f us: ratio %.1f (goal: step under 3 us)\n", phase.name,
                    plain * 1e6, farmer * 1e6, farmer / plain);
    }

    return 0;
}
