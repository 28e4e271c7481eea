-- The sprite benchmark's window: 640 x 480, vertical sync off so the frames run as fast as they can.
function love.conf(t)
    t.window.width = 640
    t.window.height = 480
    t.window.vsync = 0
    t.window.title = "Sprites"
end
