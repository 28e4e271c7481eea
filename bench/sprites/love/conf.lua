-- The sprite benchmark's window: 1024 x 768, the size the runner's offscreen window has (it keeps the size it was made
-- with, whatever the game asks), so both sides clear and present windows of one size; the sprites move over 640 x 480
-- as the runner's room does. Vertical sync off so the frames run as fast as they can.
function love.conf(t)
    t.window.width = 1024
    t.window.height = 768
    t.window.vsync = 0
    t.window.title = "Sprites"
end
