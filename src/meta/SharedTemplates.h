#pragma once
// The packaged templates of the shared screens and effects, built in code and registered under their
// resource paths: the loading panel, the popups under "PrefabManager/PanelManager/", the touch effect
// "PrefabManager/EffectTouch" and the four pooled effects under "PrefabManager/Effects/".

namespace makeover {

/// Registers every factory (again at each call: a stand-in registered meanwhile is replaced).
void RegisterSharedTemplates();

}  // namespace makeover
