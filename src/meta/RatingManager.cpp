/*
 * Plays the click, closes the popup and only then sends EVENTRATE, with 1 for yes and 0 for no;
 * the close button sends no event. Both answers and the close button go through CloseMe, which
 * calls NextScene when a play screen owns the popup.
 */
#include "meta/RatingManager.h"

#include "core/EventManager.h"
#include "meta/MusicManager.h"
#include "meta/PlayScreen.h"
#include "platform/core/game_object.h"
#include "platform/services/app_info.h"
#include "platform/services/browser.h"

namespace makeover {

void RatingManager::OpenMe() {
  // Unlike the other popups it keeps its place among its siblings.
  SetRect();
  RefreshTexts();
  gameObject().SetActive(true);
}

void RatingManager::BtnYes() {
  MusicManager::Click(0);
  engine::Browser::OpenURL(engine::AppInfo::StorePageUrl());
  CloseMe();
  EventManager::EVENTRATE(1);
}

void RatingManager::BtnNo() {
  MusicManager::Click(0);
  CloseMe();
  EventManager::EVENTRATE(0);
}

void RatingManager::BtnClose() {
  MusicManager::Click(1);
  CloseMe();
}

void RatingManager::CloseMe() {
  if (PlayScreen* play = PlayOwner()) play->NextScene();
  Hide();
}

}  // namespace makeover
