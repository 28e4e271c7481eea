-- An empty game that quits at its first frame, for the start-up benchmark.
function love.draw()
    love.event.quit()
end
