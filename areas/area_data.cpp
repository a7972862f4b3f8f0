#include "areas/area_data.h"

namespace orv {

void AreaData::Reflect(FieldList& f) {
  f.Add("id", id);
  f.Add("order", order);
  f.Add("displayName", displayName);
  f.Add("description", description);
  f.Add("icon", icon);
  f.Add("warpPlanet", warpPlanet);
  f.Add("background", background);
  f.Add("backgroundTint", backgroundTint);
  f.Add("cameraColor", cameraColor);
  f.Add("circleColor", circleColor);
  f.Add("middleCircleColor", middleCircleColor);
  f.Add("strokeColor", strokeColor);
  f.Add("accentColor", accentColor);
  f.Add("useSkins", useSkins);
  f.Add("sliceSprite", sliceSprite);
  f.Add("explosionColor", explosionColor);
  f.Add("music", music);
  f.Add("sizeWeights", sizeWeights);
  // Negative weights count as 0; the bound keeps the sum of the weights far from overflowing.
  f.Limit(-1e6, 1e6);
  f.Add("scoreMultiplier", scoreMultiplier);
  f.Limit(1, 1000);  // a multiplier below 1 would take points away or stop the journey
  f.Add("requiredScore", requiredScore);
}

}  // namespace orv
