// Shared parts of the action family: the relative rule, the texts actions show, calls on to other built-ins, and the
// routines of every theme file, which Function_Action.cpp registers in the family's order.
#pragma once
#include "Files/Base/RValue.h"

#include <string>

class CInstance;

#define ACTION_BUILTIN(name)                                                                                           \
    void name([[maybe_unused]] RValue& result, [[maybe_unused]] CInstance* self, [[maybe_unused]] CInstance* other,    \
              [[maybe_unused]] int argc, [[maybe_unused]] RValue* args)

// The relative rule: with the flag set, self's position is added to a coordinate and the current value of a quantity
// to the value given; with it clear (or without self for coordinates) the value is used unchanged.
float Action_X(const CInstance* self, float x);
float Action_Y(const CInstance* self, float y);
double Action_Relative(double value, double current);

// The text form of any value with '#' turned into line breaks (unchanged with new-format data).
std::string Action_HashText(const RValue* value);
// Operation 1 less than, 2 greater than, any other equal.
bool Action_Compare(double value, double against, int operation);
// Runs the registered built-in of that name with the given arguments (nothing when no built-in has it).
void Action_CallBuiltin(const char* name, RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// The action particle system and its slots: all empty again.
void Action_ResetParticleSlots();

// Motion, paths, planned steps and the sprite of self (Function_ActionMotion.cpp).
ACTION_BUILTIN(F_ActionMove);
ACTION_BUILTIN(F_ActionSetMotion);
ACTION_BUILTIN(F_ActionSetHSpeed);
ACTION_BUILTIN(F_ActionSetVSpeed);
ACTION_BUILTIN(F_ActionSetGravity);
ACTION_BUILTIN(F_ActionSetFriction);
ACTION_BUILTIN(F_ActionMovePoint);
ACTION_BUILTIN(F_ActionMoveTo);
ACTION_BUILTIN(F_ActionMoveStart);
ACTION_BUILTIN(F_ActionMoveRandom);
ACTION_BUILTIN(F_ActionSnap);
ACTION_BUILTIN(F_ActionWrap);
ACTION_BUILTIN(F_ActionReverseXDir);
ACTION_BUILTIN(F_ActionReverseYDir);
ACTION_BUILTIN(F_ActionMoveContact);
ACTION_BUILTIN(F_ActionBounce);
ACTION_BUILTIN(F_ActionPath);
ACTION_BUILTIN(F_ActionPathEnd);
ACTION_BUILTIN(F_ActionPathPosition);
ACTION_BUILTIN(F_ActionPathSpeed);
ACTION_BUILTIN(F_ActionLinearStep);
ACTION_BUILTIN(F_ActionPotentialStep);
ACTION_BUILTIN(F_ActionSetSprite);
ACTION_BUILTIN(F_ActionSpriteSet);
ACTION_BUILTIN(F_ActionSpriteTransform);
ACTION_BUILTIN(F_ActionSpriteColour);

// Instances, sounds, rooms, timing, messages, resources and code (Function_ActionControl.cpp).
ACTION_BUILTIN(F_ActionKillObject);
ACTION_BUILTIN(F_ActionCreateObject);
ACTION_BUILTIN(F_ActionCreateObjectMotion);
ACTION_BUILTIN(F_ActionCreateObjectRandom);
ACTION_BUILTIN(F_ActionChangeObject);
ACTION_BUILTIN(F_ActionKillPosition);
ACTION_BUILTIN(F_ActionSound);
ACTION_BUILTIN(F_ActionEndSound);
ACTION_BUILTIN(F_ActionIfSound);
ACTION_BUILTIN(F_ActionPreviousRoom);
ACTION_BUILTIN(F_ActionNextRoom);
ACTION_BUILTIN(F_ActionCurrentRoom);
ACTION_BUILTIN(F_ActionAnotherRoom);
ACTION_BUILTIN(F_ActionIfPreviousRoom);
ACTION_BUILTIN(F_ActionIfNextRoom);
ACTION_BUILTIN(F_ActionEndGame);
ACTION_BUILTIN(F_ActionRestartGame);
ACTION_BUILTIN(F_ActionSaveGame);
ACTION_BUILTIN(F_ActionLoadGame);
ACTION_BUILTIN(F_ActionSetAlarm);
ACTION_BUILTIN(F_ActionSleep);
ACTION_BUILTIN(F_ActionSetTimeline);
ACTION_BUILTIN(F_ActionSetTimelinePosition);
ACTION_BUILTIN(F_ActionSetTimelineSpeed);
ACTION_BUILTIN(F_ActionTimelineSet);
ACTION_BUILTIN(F_ActionTimelineStart);
ACTION_BUILTIN(F_ActionTimelinePause);
ACTION_BUILTIN(F_ActionTimelineStop);
ACTION_BUILTIN(F_ActionMessage);
ACTION_BUILTIN(F_ActionIfQuestion);
ACTION_BUILTIN(F_ActionShowInfo);
ACTION_BUILTIN(F_ActionShowVideo);
ACTION_BUILTIN(F_ActionReplaceSprite);
ACTION_BUILTIN(F_ActionReplaceSound);
ACTION_BUILTIN(F_ActionReplaceBackground);
ACTION_BUILTIN(F_ActionExecuteScript);
ACTION_BUILTIN(F_ActionInherited);
ACTION_BUILTIN(F_ActionSetRelative);

// The tests (Function_ActionTests.cpp).
ACTION_BUILTIN(F_ActionIfEmpty);
ACTION_BUILTIN(F_ActionIfCollision);
ACTION_BUILTIN(F_ActionIf);
ACTION_BUILTIN(F_ActionIfNumber);
ACTION_BUILTIN(F_ActionIfObject);
ACTION_BUILTIN(F_ActionIfDice);
ACTION_BUILTIN(F_ActionIfMouse);
ACTION_BUILTIN(F_ActionIfAligned);
ACTION_BUILTIN(F_ActionIfVariable);

// Score, lives and health, and the settings (Function_ActionScore.cpp).
ACTION_BUILTIN(F_ActionSetScore);
ACTION_BUILTIN(F_ActionIfScore);
ACTION_BUILTIN(F_ActionDrawScore);
ACTION_BUILTIN(F_ActionHighscoreShow);
ACTION_BUILTIN(F_ActionHighscoreClear);
ACTION_BUILTIN(F_ActionSetLife);
ACTION_BUILTIN(F_ActionIfLife);
ACTION_BUILTIN(F_ActionDrawLife);
ACTION_BUILTIN(F_ActionDrawLifeImages);
ACTION_BUILTIN(F_ActionSetHealth);
ACTION_BUILTIN(F_ActionIfHealth);
ACTION_BUILTIN(F_ActionDrawHealth);
ACTION_BUILTIN(F_ActionSetCaption);
ACTION_BUILTIN(F_ActionCDPresent);
ACTION_BUILTIN(F_ActionCDPlaying);
ACTION_BUILTIN(F_ActionSetCursor);
ACTION_BUILTIN(F_ActionWebpage);
ACTION_BUILTIN(F_ActionFullscreen);
ACTION_BUILTIN(F_ActionSnapshot);

// Drawing (Function_ActionDraw.cpp).
ACTION_BUILTIN(F_ActionDrawSprite);
ACTION_BUILTIN(F_ActionDrawBackground);
ACTION_BUILTIN(F_ActionDrawText);
ACTION_BUILTIN(F_ActionDrawTextTransformed);
ACTION_BUILTIN(F_ActionDrawVariable);
ACTION_BUILTIN(F_ActionDrawRectangle);
ACTION_BUILTIN(F_ActionDrawGradientHor);
ACTION_BUILTIN(F_ActionDrawGradientVert);
ACTION_BUILTIN(F_ActionDrawEllipse);
ACTION_BUILTIN(F_ActionDrawEllipseGradient);
ACTION_BUILTIN(F_ActionDrawLine);
ACTION_BUILTIN(F_ActionDrawArrow);
ACTION_BUILTIN(F_ActionColour);
ACTION_BUILTIN(F_ActionFont);

// The action particle system (Function_ActionParticles.cpp).
ACTION_BUILTIN(F_ActionPartSystCreate);
ACTION_BUILTIN(F_ActionPartSystDestroy);
ACTION_BUILTIN(F_ActionPartSystClear);
ACTION_BUILTIN(F_ActionPartTypeCreateOld);
ACTION_BUILTIN(F_ActionPartTypeCreate);
ACTION_BUILTIN(F_ActionPartTypeColour);
ACTION_BUILTIN(F_ActionPartTypeLife);
ACTION_BUILTIN(F_ActionPartTypeSpeed);
ACTION_BUILTIN(F_ActionPartTypeGravity);
ACTION_BUILTIN(F_ActionPartTypeSecondary);
ACTION_BUILTIN(F_ActionPartEmitCreate);
ACTION_BUILTIN(F_ActionPartEmitDestroy);
ACTION_BUILTIN(F_ActionPartEmitBurst);
ACTION_BUILTIN(F_ActionPartEmitStream);
ACTION_BUILTIN(F_ActionEffect);
