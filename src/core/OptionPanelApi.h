#pragma once
// What the data holder asks of the option panel it keeps across scenes. The panel's component
// (made from "PrefabManager/PanelManager/SelectOptionPanel_New") implements it; the holder finds it
// on the panel's object.

namespace makeover {

class OptionPanelApi {
 public:
  virtual ~OptionPanelApi() = default;
  /// Once, right after the panel is made.
  virtual void BeginCreate() = 0;
  virtual void OpenMe() = 0;
  virtual void CloseMe() = 0;
  /// Stretches the panel over its parent.
  virtual void SetRect() = 0;
};

}  // namespace makeover
