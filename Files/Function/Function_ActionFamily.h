// Shared parts of the action family: the relative rule, the texts actions show, calls on to other built-ins, and the
// routines of every theme file, which Function_Action.cpp registers in the family's order.
#pragma once
#include "Files/Base/RValue.h"
#include "Files/Code/Builtins.h"

#include <string>

class CInstance;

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
TK_BUILTIN(F_ActionMove);
TK_BUILTIN(F_ActionSetMotion);
TK_BUILTIN(F_ActionSetHSpeed);
TK_BUILTIN(F_ActionSetVSpeed);
TK_BUILTIN(F_ActionSetGravity);
TK_BUILTIN(F_ActionSetFriction);
TK_BUILTIN(F_ActionMovePoint);
TK_BUILTIN(F_ActionMoveTo);
TK_BUILTIN(F_ActionMoveStart);
TK_BUILTIN(F_ActionMoveRandom);
TK_BUILTIN(F_ActionSnap);
TK_BUILTIN(F_ActionWrap);
TK_BUILTIN(F_ActionReverseXDir);
TK_BUILTIN(F_ActionReverseYDir);
TK_BUILTIN(F_ActionMoveContact);
TK_BUILTIN(F_ActionBounce);
TK_BUILTIN(F_ActionPath);
TK_BUILTIN(F_ActionPathEnd);
TK_BUILTIN(F_ActionPathPosition);
TK_BUILTIN(F_ActionPathSpeed);
TK_BUILTIN(F_ActionLinearStep);
TK_BUILTIN(F_ActionPotentialStep);
TK_BUILTIN(F_ActionSetSprite);
TK_BUILTIN(F_ActionSpriteSet);
TK_BUILTIN(F_ActionSpriteTransform);
TK_BUILTIN(F_ActionSpriteColour);

// Instances, sounds, rooms, timing, messages, resources and code (Function_ActionControl.cpp).
TK_BUILTIN(F_ActionKillObject);
TK_BUILTIN(F_ActionCreateObject);
TK_BUILTIN(F_ActionCreateObjectMotion);
TK_BUILTIN(F_ActionCreateObjectRandom);
TK_BUILTIN(F_ActionChangeObject);
TK_BUILTIN(F_ActionKillPosition);
TK_BUILTIN(F_ActionSound);
TK_BUILTIN(F_ActionEndSound);
TK_BUILTIN(F_ActionIfSound);
TK_BUILTIN(F_ActionPreviousRoom);
TK_BUILTIN(F_ActionNextRoom);
TK_BUILTIN(F_ActionCurrentRoom);
TK_BUILTIN(F_ActionAnotherRoom);
TK_BUILTIN(F_ActionIfPreviousRoom);
TK_BUILTIN(F_ActionIfNextRoom);
TK_BUILTIN(F_ActionEndGame);
TK_BUILTIN(F_ActionRestartGame);
TK_BUILTIN(F_ActionSaveGame);
TK_BUILTIN(F_ActionLoadGame);
TK_BUILTIN(F_ActionSetAlarm);
TK_BUILTIN(F_ActionSleep);
TK_BUILTIN(F_ActionSetTimeline);
TK_BUILTIN(F_ActionSetTimelinePosition);
TK_BUILTIN(F_ActionSetTimelineSpeed);
TK_BUILTIN(F_ActionTimelineSet);
TK_BUILTIN(F_ActionTimelineStart);
TK_BUILTIN(F_ActionTimelinePause);
TK_BUILTIN(F_ActionTimelineStop);
TK_BUILTIN(F_ActionMessage);
TK_BUILTIN(F_ActionIfQuestion);
TK_BUILTIN(F_ActionShowInfo);
TK_BUILTIN(F_ActionShowVideo);
TK_BUILTIN(F_ActionReplaceSprite);
TK_BUILTIN(F_ActionReplaceSound);
TK_BUILTIN(F_ActionReplaceBackground);
TK_BUILTIN(F_ActionExecuteScript);
TK_BUILTIN(F_ActionInherited);
TK_BUILTIN(F_ActionSetRelative);

// The tests (Function_ActionTests.cpp).
TK_BUILTIN(F_ActionIfEmpty);
TK_BUILTIN(F_ActionIfCollision);
TK_BUILTIN(F_ActionIf);
TK_BUILTIN(F_ActionIfNumber);
TK_BUILTIN(F_ActionIfObject);
TK_BUILTIN(F_ActionIfDice);
TK_BUILTIN(F_ActionIfMouse);
TK_BUILTIN(F_ActionIfAligned);
TK_BUILTIN(F_ActionIfVariable);

// Score, lives and health, and the settings (Function_ActionScore.cpp).
TK_BUILTIN(F_ActionSetScore);
TK_BUILTIN(F_ActionIfScore);
TK_BUILTIN(F_ActionDrawScore);
TK_BUILTIN(F_ActionHighscoreShow);
TK_BUILTIN(F_ActionHighscoreClear);
TK_BUILTIN(F_ActionSetLife);
TK_BUILTIN(F_ActionIfLife);
TK_BUILTIN(F_ActionDrawLife);
TK_BUILTIN(F_ActionDrawLifeImages);
TK_BUILTIN(F_ActionSetHealth);
TK_BUILTIN(F_ActionIfHealth);
TK_BUILTIN(F_ActionDrawHealth);
TK_BUILTIN(F_ActionSetCaption);
TK_BUILTIN(F_ActionCDPresent);
TK_BUILTIN(F_ActionCDPlaying);
TK_BUILTIN(F_ActionSetCursor);
TK_BUILTIN(F_ActionWebpage);
TK_BUILTIN(F_ActionFullscreen);
TK_BUILTIN(F_ActionSnapshot);

// Drawing (Function_ActionDraw.cpp).
TK_BUILTIN(F_ActionDrawSprite);
TK_BUILTIN(F_ActionDrawBackground);
TK_BUILTIN(F_ActionDrawText);
TK_BUILTIN(F_ActionDrawTextTransformed);
TK_BUILTIN(F_ActionDrawVariable);
TK_BUILTIN(F_ActionDrawRectangle);
TK_BUILTIN(F_ActionDrawGradientHor);
TK_BUILTIN(F_ActionDrawGradientVert);
TK_BUILTIN(F_ActionDrawEllipse);
TK_BUILTIN(F_ActionDrawEllipseGradient);
TK_BUILTIN(F_ActionDrawLine);
TK_BUILTIN(F_ActionDrawArrow);
TK_BUILTIN(F_ActionColour);
TK_BUILTIN(F_ActionFont);

// The action particle system (Function_ActionParticles.cpp).
TK_BUILTIN(F_ActionPartSystCreate);
TK_BUILTIN(F_ActionPartSystDestroy);
TK_BUILTIN(F_ActionPartSystClear);
TK_BUILTIN(F_ActionPartTypeCreateOld);
TK_BUILTIN(F_ActionPartTypeCreate);
TK_BUILTIN(F_ActionPartTypeColour);
TK_BUILTIN(F_ActionPartTypeLife);
TK_BUILTIN(F_ActionPartTypeSpeed);
TK_BUILTIN(F_ActionPartTypeGravity);
TK_BUILTIN(F_ActionPartTypeSecondary);
TK_BUILTIN(F_ActionPartEmitCreate);
TK_BUILTIN(F_ActionPartEmitDestroy);
TK_BUILTIN(F_ActionPartEmitBurst);
TK_BUILTIN(F_ActionPartEmitStream);
TK_BUILTIN(F_ActionEffect);
