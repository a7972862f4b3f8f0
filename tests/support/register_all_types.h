// The game's types for test programs and benchmarks, in the order the app registers them
// (app/main.cpp): the engine modules, then the game's folders.
#pragma once

#include "ads/register_types.h"
#include "areas/register_types.h"
#include "core/register_types.h"
#include "effects/register_types.h"
#include "engine/anim/register_types.h"
#include "engine/assets/register_types.h"
#include "engine/audio/register_types.h"
#include "engine/core/register_types.h"
#include "engine/input/register_types.h"
#include "engine/render/register_types.h"
#include "engine/ui/register_types.h"
#include "progress/register_types.h"
#include "sound/register_types.h"

namespace orv::test {

inline void RegisterAllTypes() {
  RegisterEngineCoreTypes();
  RegisterEngineAssetsTypes();
  RegisterEngineRenderTypes();
  RegisterEngineInputTypes();
  RegisterEngineAnimTypes();
  RegisterEngineAudioTypes();
  RegisterEngineUiTypes();
  RegisterProgressTypes();
  RegisterSoundTypes();
  RegisterEffectsTypes();
  RegisterAreasTypes();
  RegisterAdsTypes();
  RegisterGameCoreTypes();
}

}  // namespace orv::test
