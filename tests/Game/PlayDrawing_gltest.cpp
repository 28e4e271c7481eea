// What the overlays of a map room of the game's own data draw while the banner is up, in play, paused and at the end
// of the game: the Draw events of the banner, the control hints, the pause object, the end screen and the players
// each run once from a drawing state no unit sets; every drawing call is compared with the table with its arguments
// and the font, alignment, colour, alpha and filtering it was drawn in, and so is the state the event leaves for the
// next drawer.
#include "Game/DrawTrace.h"
#include "Game/MenuGame.h"
#include "Game/PauseFixture.h"
#include "Game/UnitLines.h"

#include <string>
#include <vector>

using namespace pause_test;

namespace
{
using drawtrace::STraces;

// Plays one whole game in a single map room per test and records what its overlays draw on the
// way. TracesOfGame walks the phases in the order banner, play, paused, over, because each one is
// reached from the state the one before it left. At each stop TraceObjects runs the Draw events
// and files their traces under a phase and unit key in one shared STraces. The tests differ only
// in mode, level, control globals and language, and each hands the result to ExpectTraces with its
// table.
class PlayDrawing : public CMapTest
{
protected:
    // The Draw events of the first instance of each object, keyed "phase unit".
    void TraceObjects(const std::string& phase, const std::vector<int>& objects, STraces* seen)
    {
        // Several objects share one result, and each trace is stored under its own key. The order
        // of the ids in the list therefore decides only which event runs first and is not itself
        // recorded.
        for (int object : objects)
        {
            // Only the first instance is traced, so a game with more than one player still gives a
            // single set of obj_player entries in its table.
            CInstance* instance = m_driver.First(object);
            // An object without an instance in this phase adds no key at all, which differs from
            // an event that runs and draws nothing: that one still gives a list with its closing
            // "left:" line. This is why the tables have no "banner" entry for obj_player and no
            // "play" entry for obj_level_start, although both objects are in the list for both
            // phases.
            if (instance == nullptr) continue;
            // The object id is used as an index into the list of names, so the ids and that list
            // have to follow the same order. The name picks the units below; a shifted list would
            // run another object's events on this instance.
            const std::string name = GameObjectNames().at(static_cast<size_t>(object));
            // EventsOf gives the units of the object with their functions, and the "_Draw_" test
            // leaves out the others, such as ovl_Object_obj_pause_Step_0, which would change the
            // game instead of showing it. In the phase "play" the player's unit
            // ovl_Object_obj_player_Draw_64 is stored as "play ovl_Object_obj_player_Draw_64". The
            // store is a plain assignment, so a phase name used twice would replace the earlier
            // traces of the same unit.
            for (const auto& [unit, function] : unitlines::EventsOf(name))
                if (unit.find("_Draw_") != std::string::npos)
                    (*seen)[phase + " " + unit] = drawtrace::Trace(function, instance);
        }
    }
    // The banner, play, pause and end of a game in the first map room, with the controls' globals set again before
    // each phase is drawn (the input manager sets them from the devices at every step).
    STraces TracesOfGame(double mode, double level, const std::vector<std::pair<const char*, double>>& controls)
    {
        // Collects the traces of all the phases. The lambda below holds a reference to it, and it
        // is returned only after the last phase has been added.
        STraces seen;
        // The end screen is not in this list because it is created by hand at the end of the walk.
        // The same list serves the banner and play: whichever of its objects have an instance at
        // that moment decide which keys appear, so the level start shows up in the first phase and
        // the player in the second.
        const std::vector<int> overlays = {Obj::obj_level_start, Obj::obj_tutorial, Obj::obj_pause, Obj::obj_player};
        // Captures by reference, so it fills the local result and reads the caller's controls
        // directly. It must stay local to this call, as both references would dangle once the
        // method returns.
        auto phase = [&](const std::string& name, const std::vector<int>& objects)
        {
            // Has to come right before the tracing and not once at the start: frames run between
            // the phases, in PastBanner for example, and a step can put other values in these
            // globals. A global that a test does not list keeps whatever value the game gave it.
            for (const auto& [global, value] : controls)
                SetGlobal(global, value);
            // No frame runs between setting the globals and tracing, so the Draw events see
            // exactly the values set above.
            TraceObjects(name, objects, &seen);
        };
        // Starts the game with the given mode and level. The banner must still be up when this
        // returns, because the next line traces it.
        Enter(Room::rm_map_building, mode, level);
        // Traced before any call to PastBanner, since the level start object is gone afterwards.
        // The pause object already exists here, and its Draw events run but draw nothing in every
        // table.
        phase("banner", overlays);
        // Runs the game on until the banner has gone. Without this the play phase would find the
        // banner again and no player to trace.
        PastBanner();
        // The same objects as for the banner, now in running play. The player is found here, and
        // so is the tutorial in those games that have one; in the others its key is simply absent
        // from the table.
        phase("play", overlays);
        // The instance returned here is kept, because it is used three more times: to set the
        // pause, to lift it and as the caller that creates the end screen.
        CInstance* pause = Pause();
        // The slot is written directly, with no key press or touch to simulate, so the same steps
        // work for keys, pads and touch controls.
        Unit_Slot(pause, Slot::paused) = CUnitValue(1.0);
        // The Step event is called by hand so that the pause object takes up the new value without
        // a frame being run for the whole room. The slot has to be written first, as the event
        // would otherwise still see the game unpaused. The second argument, the other instance, is
        // null because no other instance takes part.
        ovl_Object_obj_pause_Step_0(pause, nullptr);
        // Only the pause object is traced, as this phase is about the menu it draws. Its Draw_73,
        // which drew nothing in play, now gives the two bands, the title and the choices, while
        // its Draw_64 draws nothing, even in the touch games where it draws a background during
        // play.
        phase("paused", {Obj::obj_pause});
        // Lifts the pause in the same two steps that set it, the slot first and then the Step
        // event, so that the end screen is not traced with the game still paused.
        Unit_Slot(pause, Slot::paused) = CUnitValue(0.0);
        ovl_Object_obj_pause_Step_0(pause, nullptr);
        // The end screen is created directly, with no need to play the game until it is lost. The
        // call is made as the pause instance, which is at hand, with no other instance. The id is
        // turned into a double because the arguments are runtime values, whose numbers are passed
        // as reals.
        Test_CallBuiltinAs("instance_create", pause, nullptr, {0, 0, double(Obj::obj_game_over)});
        // Follows the creation with no frame in between, so the trace shows the end screen as its
        // creation left it, before any Step event of its own has run.
        phase("over", {Obj::obj_game_over});
        return seen;
    }
};
} // namespace

// Mode 0 at level 1 with input_mode 0. The banner names the level and the weapon, and the play
// phase has the written key hints: a column of labels at x 18 in colour 65535, which is yellow,
// and the keys beside it at x 98 in white. Both are single texts in which # starts a new line, so
// the rows of the two columns line up only while they have the same number of # signs. The pause
// menu has its two words without button sprites.
TEST_F(PlayDrawing, SurvivalOnKeys)
{
    // An entry that draws nothing shows the state every trace starts from: font -1, align 2,2,
    // colour 4202512, alpha 0.25, filter 0. A value equal to it later was thus not set by the
    // event. The bands are lines with a width: 80 at y 240 covers 200 to 280, and the black lines
    // of width 5 lie on those two edges; the pause menu adds one of 40 at y 310, covering 290 to
    // 330. Neighbouring literals without a comma between them form one string, so a comma must
    // separate two calls.
    drawtrace::ExpectTraces(
        TracesOfGame(0, 1, {{"input_mode", 0}}),
        {
            {"banner ovl_Object_obj_level_start_Draw_73",
             {"d3d_set_culling(0) | font 0 align 1,1 colour 255 alpha 0.25 filter 1",
              "draw_line_width_colour(0,240,640,240,80,16777215,16777215) | font 0 align 1,1 colour 255 alpha 0.25 "
              "filter 1",
              "draw_line_width_colour(0,200,640,200,5,0,0) | font 0 align 1,1 colour 255 alpha 0.25 filter 1",
              "draw_line_width_colour(0,280,640,280,5,0,0) | font 0 align 1,1 colour 255 alpha 0.25 filter 1",
              "d3d_set_culling(1) | font 0 align 1,1 colour 255 alpha 0.25 filter 1",
              "draw_text(320,225,'Level: 1') shadowed | font 1 align 1,1 colour 255 alpha 0.25 filter 1",
              "draw_text(320,260,'Pistol') shadowed | font 0 align 1,1 colour 255 alpha 0.25 filter 1",
              "left: font 0 align 1,1 colour 16777215 alpha 0.25 filter 0"}},
            {"banner ovl_Object_obj_pause_Draw_64", {"left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"banner ovl_Object_obj_pause_Draw_73", {"left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"over ovl_Object_obj_game_over_Draw_73",
             {"d3d_set_culling(0) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_line_width_colour(0,240,640,240,80,16777215,16777215) | font 0 align 1,1 colour 4202512 alpha 0.25 "
              "filter 1",
              "draw_line_width_colour(0,200,640,200,5,0,0) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_line_width_colour(0,280,640,280,5,0,0) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "d3d_set_culling(1) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_background_ext(15,228.3,214.3,1,1,0,0,1) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_background_ext(15,229.7,215.7,1,1,0,0,1) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_background_ext(15,229.7,214.3,1,1,0,0,1) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_background_ext(15,228.3,215.7,1,1,0,0,1) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_background(15,229,215) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_text(320,260,'Level: 1') shadowed | font 0 align 1,1 colour 255 alpha 0.25 filter 1",
              "left: font 0 align 1,1 colour 16777215 alpha 0.25 filter 0"}},
            {"paused ovl_Object_obj_pause_Draw_64", {"left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"paused ovl_Object_obj_pause_Draw_73",
             {"d3d_set_culling(0) | font -1 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_line_width_colour(0,240,640,240,80,16777215,16777215) | font -1 align 1,1 colour 4202512 alpha "
              "0.25 filter 1",
              "draw_line_width_colour(0,200,640,200,5,0,0) | font -1 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_line_width_colour(0,280,640,280,5,0,0) | font -1 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_line_width_colour(0,310,640,310,40,16777215,16777215) | font -1 align 1,1 colour 4202512 alpha "
              "0.25 filter 1",
              "draw_line_width_colour(0,290,640,290,5,0,0) | font -1 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_line_width_colour(0,330,640,330,5,0,0) | font -1 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_text(320,240,'Paused') shadowed | font 1 align 1,1 colour 255 alpha 0.25 filter 1",
              "draw_text(220,310,'Resume') shadowed | font 0 align 1,1 colour 255 alpha 0.25 filter 1",
              "draw_text(420,310,'Quit') shadowed | font 0 align 1,1 colour 255 alpha 0.25 filter 1",
              "d3d_set_culling(1) | font 0 align 1,1 colour 16777215 alpha 0.25 filter 1",
              "left: font 0 align 0,1 colour 16777215 alpha 0.25 filter 0"}},
            {"play ovl_Object_obj_pause_Draw_64", {"left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"play ovl_Object_obj_pause_Draw_73", {"left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"play ovl_Object_obj_player_Draw_0",
             {"draw_sprite_ext(0,0,112,80,1,1,0,16777215,1) | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"play ovl_Object_obj_player_Draw_64",
             {"draw_sprite_ext(29,0,112,40,1,1,0,16777215,1) | font -1 align 2,2 colour 4202512 alpha 0.25 filter 1",
              "left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"play ovl_Object_obj_tutorial_Draw_73",
             {"draw_text_ext(18,462,'Shoot:#Walk:#Pause:',18,800) shadowed | font 0 align 0,2 colour 65535 alpha 0.25 "
              "filter 1",
              "draw_text_ext(98,462,'Mouse#WASD or Arrow keys#Escape or Backspace',18,800) shadowed | font 0 align 0,2 "
              "colour 16777215 alpha 0.25 filter 1",
              "left: font 0 align 0,2 colour 16777215 alpha 0.25 filter 0"}},
        });
}

// Mode 1 at level 3 with input_mode 1. Against the game on keys, the pause menu gains two drawings
// of sprite 21: image 0 at x 175, left of the word at 220, and image 3 at x 390, left of the word
// at 420. They come after culling is turned on again and the alignment has changed to 0,1. The
// play phase has no tutorial entry, so no instance of it was found there.
TEST_F(PlayDrawing, TwoPlayersOnPads)
{
    // Both level texts follow the level passed here, so the banner and the end screen read 'Level:
    // 3'; changing the argument means changing both. The title of the end screen is background 15
    // at 229,215, drawn over four black copies moved 0.7 along each diagonal: 228.3 and 229.7
    // across, 214.3 and 215.7 down.
    drawtrace::ExpectTraces(
        TracesOfGame(1, 3, {{"input_mode", 1}}),
        {
            {"banner ovl_Object_obj_level_start_Draw_73",
             {"d3d_set_culling(0) | font 0 align 1,1 colour 255 alpha 0.25 filter 1",
              "draw_line_width_colour(0,240,640,240,80,16777215,16777215) | font 0 align 1,1 colour 255 alpha 0.25 "
              "filter 1",
              "draw_line_width_colour(0,200,640,200,5,0,0) | font 0 align 1,1 colour 255 alpha 0.25 filter 1",
              "draw_line_width_colour(0,280,640,280,5,0,0) | font 0 align 1,1 colour 255 alpha 0.25 filter 1",
              "d3d_set_culling(1) | font 0 align 1,1 colour 255 alpha 0.25 filter 1",
              "draw_text(320,225,'Level: 3') shadowed | font 1 align 1,1 colour 255 alpha 0.25 filter 1",
              "draw_text(320,260,'Pistol') shadowed | font 0 align 1,1 colour 255 alpha 0.25 filter 1",
              "left: font 0 align 1,1 colour 16777215 alpha 0.25 filter 0"}},
            {"banner ovl_Object_obj_pause_Draw_64", {"left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"banner ovl_Object_obj_pause_Draw_73", {"left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"over ovl_Object_obj_game_over_Draw_73",
             {"d3d_set_culling(0) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_line_width_colour(0,240,640,240,80,16777215,16777215) | font 0 align 1,1 colour 4202512 alpha 0.25 "
              "filter 1",
              "draw_line_width_colour(0,200,640,200,5,0,0) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_line_width_colour(0,280,640,280,5,0,0) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "d3d_set_culling(1) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_background_ext(15,228.3,214.3,1,1,0,0,1) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_background_ext(15,229.7,215.7,1,1,0,0,1) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_background_ext(15,229.7,214.3,1,1,0,0,1) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_background_ext(15,228.3,215.7,1,1,0,0,1) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_background(15,229,215) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_text(320,260,'Level: 3') shadowed | font 0 align 1,1 colour 255 alpha 0.25 filter 1",
              "left: font 0 align 1,1 colour 16777215 alpha 0.25 filter 0"}},
            {"paused ovl_Object_obj_pause_Draw_64", {"left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"paused ovl_Object_obj_pause_Draw_73",
             {"d3d_set_culling(0) | font -1 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_line_width_colour(0,240,640,240,80,16777215,16777215) | font -1 align 1,1 colour 4202512 alpha "
              "0.25 filter 1",
              "draw_line_width_colour(0,200,640,200,5,0,0) | font -1 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_line_width_colour(0,280,640,280,5,0,0) | font -1 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_line_width_colour(0,310,640,310,40,16777215,16777215) | font -1 align 1,1 colour 4202512 alpha "
              "0.25 filter 1",
              "draw_line_width_colour(0,290,640,290,5,0,0) | font -1 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_line_width_colour(0,330,640,330,5,0,0) | font -1 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_text(320,240,'Paused') shadowed | font 1 align 1,1 colour 255 alpha 0.25 filter 1",
              "draw_text(220,310,'Resume') shadowed | font 0 align 1,1 colour 255 alpha 0.25 filter 1",
              "draw_text(420,310,'Quit') shadowed | font 0 align 1,1 colour 255 alpha 0.25 filter 1",
              "d3d_set_culling(1) | font 0 align 1,1 colour 16777215 alpha 0.25 filter 1",
              "draw_sprite(21,0,175,310) | font 0 align 0,1 colour 16777215 alpha 0.25 filter 1",
              "draw_sprite(21,3,390,310) | font 0 align 0,1 colour 16777215 alpha 0.25 filter 1",
              "left: font 0 align 0,1 colour 16777215 alpha 0.25 filter 0"}},
            {"play ovl_Object_obj_pause_Draw_64", {"left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"play ovl_Object_obj_pause_Draw_73", {"left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"play ovl_Object_obj_player_Draw_0",
             {"draw_sprite_ext(0,0,112,80,1,1,0,16777215,1) | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"play ovl_Object_obj_player_Draw_64",
             {"draw_sprite_ext(29,0,112,40,1,1,0,16777215,1) | font -1 align 2,2 colour 4202512 alpha 0.25 filter 1",
              "left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
        });
}

// Mode 4 at level 2 in Spanish. The translation changes more than the words: the end screen writes
// its title as text in font 1 at 320,227 where the English games draw background 15 with its four
// dark copies. The player's sprite 29 also shows image 2 in place of 0; mode and language both
// differ from the other tests, so this table alone does not tell which of them selects it.
TEST_F(PlayDrawing, ZombiesOnKeysInSpanish)
{
    // Set before the room is entered, so the language is already there when the room's objects are
    // created. It has to last through the whole walk, since the phases set only the listed
    // controls again. CPlayTest::StartRoom sets this global back to 0, so a test that starts its
    // room through that method has to pass the language in the extra list instead.
    SetGlobal("is_spanish", 1);
    // The player's sprite is drawn at 112,80, the centre of column 3 and row 2 on the 32 pixel
    // grid of the map texts: 3 * 32 + 16 and 2 * 32 + 16. Sprite 29 is drawn at 112,40, which is
    // 40 pixels above it.
    drawtrace::ExpectTraces(
        TracesOfGame(4, 2, {{"input_mode", 0}}),
        {
            {"banner ovl_Object_obj_level_start_Draw_73",
             {"d3d_set_culling(0) | font 0 align 1,1 colour 255 alpha 0.25 filter 1",
              "draw_line_width_colour(0,240,640,240,80,16777215,16777215) | font 0 align 1,1 colour 255 alpha 0.25 "
              "filter 1",
              "draw_line_width_colour(0,200,640,200,5,0,0) | font 0 align 1,1 colour 255 alpha 0.25 filter 1",
              "draw_line_width_colour(0,280,640,280,5,0,0) | font 0 align 1,1 colour 255 alpha 0.25 filter 1",
              "d3d_set_culling(1) | font 0 align 1,1 colour 255 alpha 0.25 filter 1",
              "draw_text(320,225,'Nivel: 2') shadowed | font 1 align 1,1 colour 255 alpha 0.25 filter 1",
              "draw_text(320,260,'Pistola') shadowed | font 0 align 1,1 colour 255 alpha 0.25 filter 1",
              "left: font 0 align 1,1 colour 16777215 alpha 0.25 filter 0"}},
            {"banner ovl_Object_obj_pause_Draw_64", {"left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"banner ovl_Object_obj_pause_Draw_73", {"left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"over ovl_Object_obj_game_over_Draw_73",
             {"d3d_set_culling(0) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_line_width_colour(0,240,640,240,80,16777215,16777215) | font 0 align 1,1 colour 4202512 alpha 0.25 "
              "filter 1",
              "draw_line_width_colour(0,200,640,200,5,0,0) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_line_width_colour(0,280,640,280,5,0,0) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "d3d_set_culling(1) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_text(320,227,'Juego terminado') shadowed | font 1 align 1,1 colour 255 alpha 0.25 filter 1",
              "draw_text(320,260,'Nivel: 2') shadowed | font 0 align 1,1 colour 255 alpha 0.25 filter 1",
              "left: font 0 align 1,1 colour 16777215 alpha 0.25 filter 0"}},
            {"paused ovl_Object_obj_pause_Draw_64", {"left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"paused ovl_Object_obj_pause_Draw_73",
             {"d3d_set_culling(0) | font -1 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_line_width_colour(0,240,640,240,80,16777215,16777215) | font -1 align 1,1 colour 4202512 alpha "
              "0.25 filter 1",
              "draw_line_width_colour(0,200,640,200,5,0,0) | font -1 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_line_width_colour(0,280,640,280,5,0,0) | font -1 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_line_width_colour(0,310,640,310,40,16777215,16777215) | font -1 align 1,1 colour 4202512 alpha "
              "0.25 filter 1",
              "draw_line_width_colour(0,290,640,290,5,0,0) | font -1 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_line_width_colour(0,330,640,330,5,0,0) | font -1 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_text(320,240,'Pausa') shadowed | font 1 align 1,1 colour 255 alpha 0.25 filter 1",
              "draw_text(220,310,'Reanudar') shadowed | font 0 align 1,1 colour 255 alpha 0.25 filter 1",
              "draw_text(420,310,'Salir') shadowed | font 0 align 1,1 colour 255 alpha 0.25 filter 1",
              "d3d_set_culling(1) | font 0 align 1,1 colour 16777215 alpha 0.25 filter 1",
              "left: font 0 align 0,1 colour 16777215 alpha 0.25 filter 0"}},
            {"play ovl_Object_obj_pause_Draw_64", {"left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"play ovl_Object_obj_pause_Draw_73", {"left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"play ovl_Object_obj_player_Draw_0",
             {"draw_sprite_ext(0,0,112,80,1,1,0,16777215,1) | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"play ovl_Object_obj_player_Draw_64",
             {"draw_sprite_ext(29,2,112,40,1,1,0,16777215,1) | font -1 align 2,2 colour 4202512 alpha 0.25 filter 1",
              "left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
        });
}

// The one-player game of the first test, with a touch screen and floating sticks. The player draws
// no sticks of its own; the tutorial marks the two places with filled circles of radius 64 at x 70
// and 570, both 70 from an edge of the 640 wide view. During play the pause object's Draw_64 also
// draws background 17 at 288,0, which is absent while the banner is up and while paused.
TEST_F(PlayDrawing, FloatingTouchSticksForOnePlayer)
{
    // The tutorial is the only event here that sets the alpha: 0.5 for the circles, then 1 for the
    // words, and it leaves 1 behind instead of the 0.25 it started from. The words carry their own
    // four corner colours, all black, so the current colour stays at 4202512. No input_mode is
    // passed, so it keeps the value the game has.
    drawtrace::ExpectTraces(
        TracesOfGame(0, 1, {{"touchscreen_is_connected", 1}, {"touch_cons", 1}, {"option_floating_joys", 1}}),
        {
            {"banner ovl_Object_obj_level_start_Draw_73",
             {"d3d_set_culling(0) | font 0 align 1,1 colour 255 alpha 0.25 filter 1",
              "draw_line_width_colour(0,240,640,240,80,16777215,16777215) | font 0 align 1,1 colour 255 alpha 0.25 "
              "filter 1",
              "draw_line_width_colour(0,200,640,200,5,0,0) | font 0 align 1,1 colour 255 alpha 0.25 filter 1",
              "draw_line_width_colour(0,280,640,280,5,0,0) | font 0 align 1,1 colour 255 alpha 0.25 filter 1",
              "d3d_set_culling(1) | font 0 align 1,1 colour 255 alpha 0.25 filter 1",
              "draw_text(320,225,'Level: 1') shadowed | font 1 align 1,1 colour 255 alpha 0.25 filter 1",
              "draw_text(320,260,'Pistol') shadowed | font 0 align 1,1 colour 255 alpha 0.25 filter 1",
              "left: font 0 align 1,1 colour 16777215 alpha 0.25 filter 0"}},
            {"banner ovl_Object_obj_pause_Draw_64", {"left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"banner ovl_Object_obj_pause_Draw_73", {"left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"over ovl_Object_obj_game_over_Draw_73",
             {"d3d_set_culling(0) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_line_width_colour(0,240,640,240,80,16777215,16777215) | font 0 align 1,1 colour 4202512 alpha 0.25 "
              "filter 1",
              "draw_line_width_colour(0,200,640,200,5,0,0) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_line_width_colour(0,280,640,280,5,0,0) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "d3d_set_culling(1) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_background_ext(15,228.3,214.3,1,1,0,0,1) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_background_ext(15,229.7,215.7,1,1,0,0,1) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_background_ext(15,229.7,214.3,1,1,0,0,1) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_background_ext(15,228.3,215.7,1,1,0,0,1) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_background(15,229,215) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_text(320,260,'Level: 1') shadowed | font 0 align 1,1 colour 255 alpha 0.25 filter 1",
              "left: font 0 align 1,1 colour 16777215 alpha 0.25 filter 0"}},
            {"paused ovl_Object_obj_pause_Draw_64", {"left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"paused ovl_Object_obj_pause_Draw_73",
             {"d3d_set_culling(0) | font -1 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_line_width_colour(0,240,640,240,80,16777215,16777215) | font -1 align 1,1 colour 4202512 alpha "
              "0.25 filter 1",
              "draw_line_width_colour(0,200,640,200,5,0,0) | font -1 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_line_width_colour(0,280,640,280,5,0,0) | font -1 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_line_width_colour(0,310,640,310,40,16777215,16777215) | font -1 align 1,1 colour 4202512 alpha "
              "0.25 filter 1",
              "draw_line_width_colour(0,290,640,290,5,0,0) | font -1 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_line_width_colour(0,330,640,330,5,0,0) | font -1 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_text(320,240,'Paused') shadowed | font 1 align 1,1 colour 255 alpha 0.25 filter 1",
              "draw_text(220,310,'Resume') shadowed | font 0 align 1,1 colour 255 alpha 0.25 filter 1",
              "draw_text(420,310,'Quit') shadowed | font 0 align 1,1 colour 255 alpha 0.25 filter 1",
              "d3d_set_culling(1) | font 0 align 1,1 colour 16777215 alpha 0.25 filter 1",
              "left: font 0 align 0,1 colour 16777215 alpha 0.25 filter 0"}},
            {"play ovl_Object_obj_pause_Draw_64",
             {"draw_background(17,288,0) | font -1 align 2,2 colour 4202512 alpha 0.25 filter 1",
              "left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"play ovl_Object_obj_pause_Draw_73", {"left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"play ovl_Object_obj_player_Draw_0",
             {"draw_sprite_ext(0,0,112,80,1,1,0,16777215,1) | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"play ovl_Object_obj_player_Draw_64",
             {"draw_sprite_ext(29,0,112,40,1,1,0,16777215,1) | font -1 align 2,2 colour 4202512 alpha 0.25 filter 1",
              "left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"play ovl_Object_obj_tutorial_Draw_73",
             {"draw_circle_colour(70,410,64,16777215,16777215,0) | font 0 align 2,2 colour 4202512 alpha 0.5 filter 1",
              "draw_circle_colour(570,410,64,16777215,16777215,0) | font 0 align 2,2 colour 4202512 alpha 0.5 filter 1",
              "draw_text_colour(70,410,'Walk#Joystick',0,0,0,0,1) | font 0 align 2,2 colour 4202512 alpha 1 filter 1",
              "draw_text_colour(570,410,'Shoot#Joystick',0,0,0,0,1) | font 0 align 2,2 colour 4202512 alpha 1 filter 1",
              "left: font 0 align 2,2 colour 4202512 alpha 1 filter 0"}},
        });
}

// Mode 3 with fixed sticks. The banner has the single line 'Custom Level' and no weapon, and the
// end screen no level text, so its title sits 12 lower, at 227 in place of 215. The player's
// Draw_64 now draws the sticks from sprite 18, image 0 at each place with image 1 or 2 over it, at
// y 85 and 395, equally far from the top and bottom of a 480 high view. Sprite 29 is turned by -90
// and drawn 40 to the right of the player, at 152,80, not above.
TEST_F(PlayDrawing, FixedTouchSticksForTwoPlayers)
{
    // The floating option is set to 0 explicitly, as it is what separates these sticks from those
    // of the test before. The tutorial does have an instance here and its event runs, but it draws
    // nothing: its entry holds only the state it leaves, with font 0 where the trace started from
    // -1. The font is thus set even when no hint follows, and the next drawer inherits it.
    drawtrace::ExpectTraces(
        TracesOfGame(3, 1, {{"touchscreen_is_connected", 1}, {"touch_cons", 1}, {"option_floating_joys", 0}}),
        {
            {"banner ovl_Object_obj_level_start_Draw_73",
             {"d3d_set_culling(0) | font 0 align 1,1 colour 255 alpha 0.25 filter 1",
              "draw_line_width_colour(0,240,640,240,80,16777215,16777215) | font 0 align 1,1 colour 255 alpha 0.25 "
              "filter 1",
              "draw_line_width_colour(0,200,640,200,5,0,0) | font 0 align 1,1 colour 255 alpha 0.25 filter 1",
              "draw_line_width_colour(0,280,640,280,5,0,0) | font 0 align 1,1 colour 255 alpha 0.25 filter 1",
              "d3d_set_culling(1) | font 0 align 1,1 colour 255 alpha 0.25 filter 1",
              "draw_text(320,239,'Custom Level') shadowed | font 1 align 1,1 colour 255 alpha 0.25 filter 1",
              "left: font 0 align 1,1 colour 16777215 alpha 0.25 filter 0"}},
            {"banner ovl_Object_obj_pause_Draw_64", {"left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"banner ovl_Object_obj_pause_Draw_73", {"left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"over ovl_Object_obj_game_over_Draw_73",
             {"d3d_set_culling(0) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_line_width_colour(0,240,640,240,80,16777215,16777215) | font 0 align 1,1 colour 4202512 alpha 0.25 "
              "filter 1",
              "draw_line_width_colour(0,200,640,200,5,0,0) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_line_width_colour(0,280,640,280,5,0,0) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "d3d_set_culling(1) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_background_ext(15,228.3,226.3,1,1,0,0,1) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_background_ext(15,229.7,227.7,1,1,0,0,1) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_background_ext(15,229.7,226.3,1,1,0,0,1) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_background_ext(15,228.3,227.7,1,1,0,0,1) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_background(15,229,227) | font 0 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "left: font 0 align 1,1 colour 16777215 alpha 0.25 filter 0"}},
            {"paused ovl_Object_obj_pause_Draw_64", {"left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"paused ovl_Object_obj_pause_Draw_73",
             {"d3d_set_culling(0) | font -1 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_line_width_colour(0,240,640,240,80,16777215,16777215) | font -1 align 1,1 colour 4202512 alpha "
              "0.25 filter 1",
              "draw_line_width_colour(0,200,640,200,5,0,0) | font -1 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_line_width_colour(0,280,640,280,5,0,0) | font -1 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_line_width_colour(0,310,640,310,40,16777215,16777215) | font -1 align 1,1 colour 4202512 alpha "
              "0.25 filter 1",
              "draw_line_width_colour(0,290,640,290,5,0,0) | font -1 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_line_width_colour(0,330,640,330,5,0,0) | font -1 align 1,1 colour 4202512 alpha 0.25 filter 1",
              "draw_text(320,240,'Paused') shadowed | font 1 align 1,1 colour 255 alpha 0.25 filter 1",
              "draw_text(220,310,'Resume') shadowed | font 0 align 1,1 colour 255 alpha 0.25 filter 1",
              "draw_text(420,310,'Quit') shadowed | font 0 align 1,1 colour 255 alpha 0.25 filter 1",
              "d3d_set_culling(1) | font 0 align 1,1 colour 16777215 alpha 0.25 filter 1",
              "left: font 0 align 0,1 colour 16777215 alpha 0.25 filter 0"}},
            {"play ovl_Object_obj_pause_Draw_64",
             {"draw_background(17,288,0) | font -1 align 2,2 colour 4202512 alpha 0.25 filter 1",
              "left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"play ovl_Object_obj_pause_Draw_73", {"left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"play ovl_Object_obj_player_Draw_0",
             {"draw_sprite_ext(0,0,112,80,1,1,0,16777215,1) | font -1 align 2,2 colour 4202512 alpha 0.25 filter 0",
              "left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"play ovl_Object_obj_player_Draw_64",
             {"draw_sprite(18,0,85,85) | font -1 align 2,2 colour 4202512 alpha 0.25 filter 1",
              "draw_sprite(18,1,85,85) | font -1 align 2,2 colour 4202512 alpha 0.25 filter 1",
              "draw_sprite(18,0,85,395) | font -1 align 2,2 colour 4202512 alpha 0.25 filter 1",
              "draw_sprite(18,2,85,395) | font -1 align 2,2 colour 4202512 alpha 0.25 filter 1",
              "draw_sprite_ext(29,0,152,80,1,1,-90,16777215,1) | font -1 align 2,2 colour 4202512 alpha 0.25 filter 1",
              "left: font -1 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
            {"play ovl_Object_obj_tutorial_Draw_73", {"left: font 0 align 2,2 colour 4202512 alpha 0.25 filter 0"}},
        });
}
