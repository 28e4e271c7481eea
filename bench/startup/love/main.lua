-- An empty game whose first draw writes a marker line and quits, for the start-up benchmark.
function love.draw()
    print("TKFIRSTFRAME")
    io.stdout:flush()
    love.event.quit()
end
