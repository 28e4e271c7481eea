-- The start-up benchmark's window, the size of the runner's empty game.
function love.conf(t)
    t.window.width = 64
    t.window.height = 48
    t.window.title = "Startup"
end
